#include "driver/run_end.h"

#include "platform/dos.h"
#include "platform/run_error.h"

void EndRun(Dos& dos) {
  dos.ClearWholeScreen();
  dos.CloseAllFiles();
  dos.ExitProgram(0);
}

void FailRun(Dos& dos, const RunError& error, const std::string& location) {
  try {
    dos.WriteFatalErrorReport(error.number, location);
  } catch (const RunError&) {
    // The report itself could not be completed; the run ends all the same.
  }
  dos.ExitProgram(1);
}
