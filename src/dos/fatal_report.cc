#include "dos/fatal_report.h"

#include "base/run_error.h"
#include "dos/console.h"

void WriteFatalErrorReport(Console& console, int error_number, const std::string& location) {
  // Each CR LF of the report is one line end on the screen.
  console.WriteLine("");
  console.WriteLine(std::string(RunErrorMessage(error_number)) +
                    " in line 0 of module ZUNDREL  at address " + location);
  if (!console.IsConsole()) return;
  console.WriteLine("");
  console.WriteText("Hit any key to return to system");
  console.Pause(300);
  console.DiscardWaitingKeys();
  for (;;) {
    console.WaitForKey();
    if (!console.PollKey().empty()) break;
  }
  console.WriteLine("");
}
