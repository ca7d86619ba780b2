#ifndef ZUNDREL_HOST_POSIX_WRITE_ALL_H_
#define ZUNDREL_HOST_POSIX_WRITE_ALL_H_

#include <cstddef>

// Writes every byte, going on after short writes and interruptions. 0, or
// the errno of the write that failed. Safe in a signal handler.
int WriteAll(int fd, const char* data, size_t size);

#endif  // ZUNDREL_HOST_POSIX_WRITE_ALL_H_
