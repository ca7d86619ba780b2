#ifndef ZUNDREL_DOS_DOS_H_
#define ZUNDREL_DOS_DOS_H_

#include <functional>
#include <string>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "dos/dos_printer.h"
#include "host/thread_starter.h"

class Interruptions;
struct Machine;

// The services the program asks of DOS and the PC, each over its part of
// the host machine: the console (screen, keyboard, speaker), text files
// under file numbers, the printer, the command tail and the date.
struct Dos {
  explicit Dos(const Machine& machine);
  // Closes what is still open, keeping what was written.
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  Console console;
  DosFiles files;
  DosPrinter printer;
  // The words after the program name, as typed.
  std::string arguments;
  // Today's date as "MM-DD-YYYY".
  std::function<std::string()> today;
  ThreadStarter start_thread;
  Interruptions& interruptions;
};

// The command tail: up to a CR or NUL, without leading blanks, upper-cased.
std::string CommandTail(const std::string& arguments);

// Closes every file and ends the print job, even when something fails;
// raises the first failure.
void CloseAllFiles(Dos& dos);

// Closes what is still open, keeping what was written, and shows the
// final screen. Never throws.
void Shutdown(Dos& dos);

#endif  // ZUNDREL_DOS_DOS_H_
