#ifndef ZUNDREL_DRIVER_RUN_END_H_
#define ZUNDREL_DRIVER_RUN_END_H_

#include <string>

class Dos;
struct RunError;

// The end of a run that did what was asked: the whole screen cleared,
// every file closed, exit status 0.
[[noreturn]] void EndRun(Dos& dos);

// The end of a run on an error that nothing handles: the fatal error report
// at the cursor, exit status 1. `location` tells where in the program the
// error was raised.
[[noreturn]] void FailRun(Dos& dos, const RunError& error,
                          const std::string& location);

#endif  // ZUNDREL_DRIVER_RUN_END_H_
