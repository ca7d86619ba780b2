#ifndef ZUNDREL_HOST_POSIX_WRITE_ALL_H_
#define ZUNDREL_HOST_POSIX_WRITE_ALL_H_

#include <cstddef>
#include <span>
#include <string_view>

// Writes every byte, going on after short writes and interruptions. 0, or
// the errno of the write that failed. Safe in a signal handler.
int WriteAll(int fd, const char* data, size_t size);
// The same for the pieces, back to back, in as few calls as the kernel
// takes (writev).
int WriteAllPieces(int fd, std::span<const std::string_view> pieces);

#endif  // ZUNDREL_HOST_POSIX_WRITE_ALL_H_
