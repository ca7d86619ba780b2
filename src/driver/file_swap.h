#ifndef ZUNDREL_DRIVER_FILE_SWAP_H_
#define ZUNDREL_DRIVER_FILE_SWAP_H_

#include <string>

struct Dos;

// After a complete pass: every file closed, the work file NAME.@$@ given
// the source's permissions, an old NAME.BAK deleted, NAME.BAS renamed to
// NAME.BAK and the work file to NAME.BAS. Failures are thrown as RunError.
void SwapFiles(Dos& dos, const std::string& base_name);

#endif  // ZUNDREL_DRIVER_FILE_SWAP_H_
