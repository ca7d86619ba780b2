#ifndef ZUNDREL_DRIVER_RUN_H_
#define ZUNDREL_DRIVER_RUN_H_

#include <string>
#include <string_view>

class Dos;

// The whole program, from the command tail to the end of the run. Returns
// the exit status: 0 when the run did what was asked, 1 when it did not.
int RunProgram(Dos& dos);

// The comment line written after a line where the nesting broke.
extern const char* const kNestingErrorMarker;

// Puts a line out on the pass screen's window and into the work file.
void EmitLine(Dos& dos, std::string_view line);

#endif  // ZUNDREL_DRIVER_RUN_H_
