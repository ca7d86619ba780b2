#include "driver/run_end.h"

#include "base/run_error.h"
#include "dos/dos.h"
#include "dos/fatal_report.h"

int EndRun(Dos& dos) {
  dos.console.ClearWholeScreen();
  CloseAllFiles(dos);
  return 0;
}

int FailRun(Dos& dos, const RunError& error, const std::string& location) {
  try {
    WriteFatalErrorReport(dos.console, error.number, location);
  } catch (const RunError&) {
    // The report itself could not be completed; the run ends all the same.
  }
  return 1;
}
