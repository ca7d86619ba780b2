#include "dos/dos.h"

#include "base/ascii_case.h"
#include "base/run_error.h"
#include "host/machine.h"
#include "host/printer_port.h"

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

// A print queue takes a job before it prints it: the job is followed for a
// while, on the printing screen, and one that does not print is a device
// fault. One still pending at the end has been sent, no more.
void FollowPrintJob(Dos& dos) {
  constexpr int kJobWaitSeconds = 60;
  PrintJobState state = dos.printer.JobState(0);
  for (int left = kJobWaitSeconds; state == PrintJobState::kPending && left > 0; --left) {
    dos.console.MoveCursor(17, 25);
    dos.console.WriteText("Waiting For The Print Queue: " + std::to_string(left) + " ");
    state = dos.printer.JobState(1000);
  }
  if (state == PrintJobState::kFailed) throw RunError{kDeviceFault};
}

// Everything is closed even when something fails; the first failure counts.
int CloseEverything(Dos& dos) {
  int first = dos.files.CloseAll();
  try {
    dos.printer.Flush();
  } catch (const RunError& e) {
    if (!first) first = e.number;
  }
  try {
    if (dos.printer.EndJob()) FollowPrintJob(dos);
  } catch (const RunError& e) {
    if (!first) first = e.number;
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
