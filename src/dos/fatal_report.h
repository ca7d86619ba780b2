#ifndef ZUNDREL_DOS_FATAL_REPORT_H_
#define ZUNDREL_DOS_FATAL_REPORT_H_

#include <string>

class Console;

// The report that ends a run on an error nobody handles, at the cursor:
// "<message> in line 0 of module ZUNDREL  at address <location>". On a
// console it then waits for a key.
void WriteFatalErrorReport(Console& console, int error_number, const std::string& location);

#endif  // ZUNDREL_DOS_FATAL_REPORT_H_
