#include "host/posix/background_sync.h"

#include <errno.h>
#include <unistd.h>

#include "host/posix/signal_free_thread.h"

BackgroundSync::BackgroundSync(int fd) : fd_(fd) {
  thread_ = StartSignalFreeThread([this] { Loop(); });
}

BackgroundSync::~BackgroundSync() { Finish(); }

void BackgroundSync::Request() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

int BackgroundSync::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void BackgroundSync::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    // A request still waiting is served first: it is the cheaper half of
    // the caller's final sync, not extra work.
    if (!requested_) return;
    requested_ = false;
    lock.unlock();
    int error = fdatasync(fd_) == 0 ? 0 : errno;
    lock.lock();
    if (error != 0 && error != EINVAL && error != EROFS && error_ == 0) error_ = error;
  }
}
