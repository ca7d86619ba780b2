/*
 * Reads standard input to its end and writes output through WriteAll, throwing failures of either
 * as run errors; a failure on standard error is dropped.
 */
#include "platform/host/posix_std_streams.h"

#include <errno.h>
#include <unistd.h>

#include "platform/host/posix_file_system.h"
#include "platform/host/write_all.h"
#include "platform/run_error.h"

std::string PosixStdStreams::ReadAllInput() {
  std::string bytes;
  char block[1 << 16];
  for (;;) {
    // A read interrupted by a signal (EINTR) matches no branch and is retried.
    ssize_t n = read(0, block, sizeof block);
    if (n > 0) {
      bytes.append(block, static_cast<size_t>(n));
    } else if (n == 0) {
      return bytes;
    } else if (errno != EINTR) {
      throw RunError{RunErrorForErrno(errno)};
    }
  }
}

void PosixStdStreams::WriteOutput(std::string_view bytes) {
  if (int error = WriteAll(1, bytes.data(), bytes.size()))
    throw RunError{RunErrorForErrno(error)};
}

void PosixStdStreams::WriteError(std::string_view bytes) {
  WriteAll(2, bytes.data(), bytes.size());
}
