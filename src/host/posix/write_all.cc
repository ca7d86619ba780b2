#include "host/posix/write_all.h"

#include <errno.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>

int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int WriteAllPieces(int fd, std::span<const std::string_view> pieces) {
  struct iovec vectors[16];  // fewer than any kernel's IOV_MAX
  size_t next = 0;   // the first piece not yet written whole
  size_t done = 0;   // bytes of it written already
  while (next < pieces.size()) {
    const size_t count = std::min(pieces.size() - next, std::size(vectors));
    for (size_t i = 0; i < count; ++i) {
      const std::string_view piece = pieces[next + i].substr(i == 0 ? done : 0);
      vectors[i].iov_base = const_cast<char*>(piece.data());
      vectors[i].iov_len = piece.size();
    }
    ssize_t n = writev(fd, vectors, static_cast<int>(count));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Past the pieces written whole; a short write ends inside one.
    size_t written = static_cast<size_t>(n);
    while (next < pieces.size() && written >= pieces[next].size() - done) {
      written -= pieces[next].size() - done;
      done = 0;
      ++next;
    }
    done += written;
  }
  return 0;
}
