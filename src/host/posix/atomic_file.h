#ifndef ZUNDREL_HOST_POSIX_ATOMIC_FILE_H_
#define ZUNDREL_HOST_POSIX_ATOMIC_FILE_H_

#include <string>

// Replaces the file at `path` with `bytes` in one step: a new file beside
// it is written, flushed to disk and renamed over it, and the folder is
// flushed, so that the path holds the old file or the whole new one. A
// file already there lends the new one its permissions. 0, or the errno of
// the step that failed (the new file is removed then).
int ReplaceFileAtomically(const std::string& path, const std::string& bytes);

#endif  // ZUNDREL_HOST_POSIX_ATOMIC_FILE_H_
