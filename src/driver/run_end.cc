#include "driver/run_end.h"

#include "base/run_error.h"
#include "dos/console.h"
#include "dos/dos.h"
#include "dos/fatal_report.h"

int EndRun(Console& console, DosFiles& files, DosPrinter& printer) {
  console.ClearWholeScreen();
  CloseAllFiles(files, printer);
  return 0;
}

int FailRun(Console& console, const RunError& error, const std::string& location) {
  try {
    WriteFatalErrorReport(console, error.number, location);
  } catch (const RunError&) {
    // The report itself could not be completed; the run ends all the same.
  }
  return 1;
}

void Shutdown(Console& console, DosFiles& files, DosPrinter& printer) {
  CloseFilesAndPrinter(files, printer);
  files.ReleaseLock();
  console.ShowFinalScreen();
}
