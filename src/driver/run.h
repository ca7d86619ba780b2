#ifndef ZUNDREL_DRIVER_RUN_H_
#define ZUNDREL_DRIVER_RUN_H_

struct Dos;

// The whole program, from the command tail to the end of the run. Returns
// the exit status: 0 when the run did what was asked, 1 when it did not.
// Everything is closed and the final screen shown when it returns.
int RunProgram(Dos& dos);

#endif  // ZUNDREL_DRIVER_RUN_H_
