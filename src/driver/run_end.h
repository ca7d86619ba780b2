#ifndef ZUNDREL_DRIVER_RUN_END_H_
#define ZUNDREL_DRIVER_RUN_END_H_

#include <string>

struct Dos;
struct RunError;

// The end of a run that did what was asked: the whole screen cleared and
// every file closed. Returns the exit status, 0. Raises what closing raised.
int EndRun(Dos& dos);

// The end of a run on an error that nothing handles: the fatal error report
// at the cursor. `location` tells where in the program the error was
// raised. Returns the exit status, 1.
int FailRun(Dos& dos, const RunError& error, const std::string& location);

#endif  // ZUNDREL_DRIVER_RUN_END_H_
