#include "dos/dos.h"

#include "base/ascii_case.h"
#include "base/run_error.h"
#include "host/machine.h"

Dos::Dos(const Machine& machine)
    : console(*machine.terminal),
      files(*machine.files, machine.interruptions),
      printer(*machine.printer),
      arguments(machine.arguments),
      today(machine.today),
      start_thread(machine.start_thread),
      interruptions(*machine.interruptions),
      cores(machine.cores) {}

std::string CommandTail(const std::string& arguments) {
  std::string tail = arguments;
  size_t end = tail.find_first_of(std::string("\r\0", 2));
  if (end != std::string::npos) tail.resize(end);
  size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? "" : tail.substr(start);
  UpperAsciiInPlace(tail);
  return tail;
}

int CloseFilesAndPrinter(DosFiles& files, DosPrinter& printer) {
  // Everything is closed even when something fails; the first failure counts.
  int first = files.CloseAll();
  try {
    printer.Flush();
  } catch (const RunError& e) {
    if (!first) first = e.number;
  }
  try {
    printer.EndJob();
  } catch (const RunError& e) {
    if (!first) first = e.number;
  }
  return first;
}

void CloseAllFiles(DosFiles& files, DosPrinter& printer) {
  if (int error = CloseFilesAndPrinter(files, printer)) throw RunError{error};
}
