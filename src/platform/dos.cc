#include "platform/dos.h"

#include "platform/ascii_case.h"
#include "platform/machine.h"
#include "platform/run_error.h"

Dos::Dos(const Machine& machine)
    : console(*machine.terminal),
      files(*machine.files),
      printer(*machine.printer),
      arguments(machine.arguments),
      today(machine.today),
      start_thread(machine.start_thread),
      interruptions(*machine.interruptions) {}

Dos::~Dos() { Shutdown(*this); }

std::string CommandTail(const std::string& arguments) {
  std::string tail = arguments;
  size_t end = tail.find_first_of(std::string("\r\0", 2));
  if (end != std::string::npos) tail.resize(end);
  size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? "" : tail.substr(start);
  UpperAsciiInPlace(tail);
  return tail;
}

namespace {

// Everything is closed even when something fails; the first failure counts.
int CloseEverything(Dos& dos) {
  int first = dos.files.CloseAll();
  for (void (DosPrinter::*step)() : {&DosPrinter::Flush, &DosPrinter::EndJob}) {
    try {
      (dos.printer.*step)();
    } catch (const RunError& e) {
      if (!first) first = e.number;
    }
  }
  return first;
}

}  // namespace

void CloseAllFiles(Dos& dos) {
  if (int error = CloseEverything(dos)) throw RunError{error};
}

void Shutdown(Dos& dos) {
  CloseEverything(dos);
  dos.files.ReleaseLock();
  dos.console.ShowFinalScreen();
}
