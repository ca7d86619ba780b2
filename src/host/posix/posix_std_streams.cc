#include "host/posix/posix_std_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "host/posix/posix_file_system.h"
#include "host/posix/write_all.h"

std::string PosixStdStreams::ReadAllInput() {
  std::string bytes;
  char block[1 << 16];
  for (;;) {
    ssize_t n = read(0, block, sizeof block);
    if (n > 0) {
      bytes.append(block, static_cast<size_t>(n));
    } else if (n == 0) {
      return bytes;
    } else if (errno != EINTR) {
      throw HostErrorForErrno(errno, "read", "standard input");
    }
  }
}

size_t PosixStdStreams::ReadInput(char* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(0, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw HostErrorForErrno(errno, "read", "standard input");
  }
}

bool PosixStdStreams::InputWaiting() {
  pollfd input{0, POLLIN, 0};
  for (;;) {
    const int ready = poll(&input, 1, 0);
    if (ready >= 0) return ready > 0;
    // A failure to look says nothing is known to wait: the reader reads
    // when it must, and meets the failure there.
    if (errno != EINTR) return false;
  }
}

void PosixStdStreams::WriteOutput(std::string_view bytes) {
  if (int error = WriteAll(1, bytes.data(), bytes.size()))
    throw HostErrorForErrno(error, "write", "standard output");
}

void PosixStdStreams::ExpectLargeOutput() {
#if defined(F_SETPIPE_SZ)
  // 1 MiB: as much as a process may give a pipe unless the system says
  // more (Linux's pipe-max-size). Not a pipe, or not allowed: left as it is.
  fcntl(1, F_SETPIPE_SZ, 1 << 20);
#endif
}

void PosixStdStreams::WriteError(std::string_view bytes) {
  WriteAll(2, bytes.data(), bytes.size());
}
