#ifndef ZUNDREL_TESTS_FAKES_FAKE_MACHINE_H_
#define ZUNDREL_TESTS_FAKES_FAKE_MACHINE_H_

#include <string>

#include "fakes/fake_printer.h"
#include "fakes/fake_terminal.h"
#include "fakes/memory_file_system.h"
#include "host/interruptions.h"
#include "host/machine.h"

// Interruptions that never come; records whether they are held.
struct FakeInterruptions : Interruptions {
  int held = 0;       // how deep the holds are now
  int holds = 0;      // how often they were held
  void Hold() override {
    ++held;
    ++holds;
  }
  void Release() override { --held; }
};

// A whole PC for tests: files in memory, a scripted console, a captured
// printer and a date the test sets.
struct FakeMachine {
  MemoryFileSystem files;
  FakeTerminal terminal;
  FakePrinter printer;
  FakeInterruptions interruptions;
  std::string arguments;
  std::string date = "12-22-2026";

  Machine machine();
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_MACHINE_H_
