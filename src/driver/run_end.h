#ifndef ZUNDREL_DRIVER_RUN_END_H_
#define ZUNDREL_DRIVER_RUN_END_H_

#include <string>

class Console;
class DosFiles;
class DosPrinter;
struct RunError;

// The end of a run that did what was asked: the whole screen cleared and
// every file closed. Returns the exit status, 0. Raises what closing raised.
int EndRun(Console& console, DosFiles& files, DosPrinter& printer);

// The end of a run on an error that nothing handles: the fatal error report
// at the cursor. `location` tells where in the program the error was
// raised. Returns the exit status, 1.
int FailRun(Console& console, const RunError& error, const std::string& location);

// The last step of every run: closes what is still open, keeping what was
// written, ends the print job and follows it, releases the run's lock and
// shows the final screen. Never throws.
void Shutdown(Console& console, DosFiles& files, DosPrinter& printer);

#endif  // ZUNDREL_DRIVER_RUN_END_H_
