#ifndef ZUNDREL_DRIVER_FILE_SWAP_H_
#define ZUNDREL_DRIVER_FILE_SWAP_H_

#include <string>

struct Dos;

// After a complete pass: every file closed; RunError 75 when NAME.BAS is
// no longer the file the pass read, unchanged. Then an old NAME.BAK is
// deleted, NAME.BAS becomes NAME.BAK and the work file NAME.BAS (swapped in
// one step and checked again, where the disk can), and the source's lock is
// released. A linked source (DosFiles::FollowLinkedSource) stays a link:
// the file it leads to is replaced, and NAME.BAK beside the link is that
// file's second name, or a copy of it where it is on another disk.
// Interruptions wait until it is done. Failures are thrown as RunError.
void SwapFiles(Dos& dos, const std::string& base_name);

#endif  // ZUNDREL_DRIVER_FILE_SWAP_H_
