#include "host/posix/background_writer.h"

#include <system_error>

#include "host/posix/signal_free_thread.h"
#include "host/posix/write_all.h"

namespace {
// Every so many bytes written, the background flush is asked for.
constexpr size_t kSyncChunk = 8 << 20;
}  // namespace

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd) {
  thread_ = StartSignalFreeThread([this] { Loop(); });
}

BackgroundWriter::~BackgroundWriter() { Finish(); }

int BackgroundWriter::Write(const char* data, size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return error_ != 0 || waiting_.size() < kWaiting; });
  if (error_ != 0) return error_;
  std::string block;
  if (!spare_.empty()) {
    block.swap(spare_.back());
    spare_.pop_back();
  }
  block.assign(data, size);
  waiting_.push_back(std::move(block));
  lock.unlock();
  changed_.notify_all();
  return 0;
}

int BackgroundWriter::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (sync_) {
    int sync_error = sync_->Finish();
    if (error_ == 0) error_ = sync_error;
    sync_.reset();
  }
  return error_;
}

void BackgroundWriter::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and all written
    std::string block;
    block.swap(waiting_.front());
    waiting_.erase(waiting_.begin());
    lock.unlock();
    changed_.notify_all();

    const int error = WriteAll(fd_, block.data(), block.size());
    if (error == 0) unsynced_ += block.size();
    if (error == 0 && unsynced_ >= kSyncChunk) {
      unsynced_ = 0;
      if (!sync_ && !without_sync_) {
        try {
          sync_ = std::make_unique<BackgroundSync>(fd_);
        } catch (const std::system_error&) {
          without_sync_ = true;  // the final sync does all the flushing
        }
      }
      if (sync_) sync_->Request();
    }

    lock.lock();
    block.clear();
    spare_.push_back(std::move(block));
    if (error != 0) {
      error_ = error;
      waiting_.clear();  // nothing is written after a failure
      changed_.notify_all();
      return;
    }
  }
}
