#include "host/posix/background_writer.h"

#include <system_error>

#include "host/posix/signal_free_thread.h"
#include "host/posix/write_all.h"

namespace {
// Every so many bytes written, the background flush is asked for.
constexpr size_t kSyncChunk = 8 << 20;
}  // namespace

BackgroundWriter::BackgroundWriter() { thread_ = StartSignalFreeThread([this] { Loop(); }); }

BackgroundWriter::~BackgroundWriter() {
  Finish();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Begin(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  fd_ = fd;
  error_ = 0;
  unsynced_ = 0;
}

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
  int error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    error = error_;
  }
  // Only this file's caller touches the flushing thread.
  if (sync_) {
    const int sync_error = sync_->Finish();
    if (error == 0) error = sync_error;
    sync_.reset();
  }
  return error;
}

void BackgroundWriter::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and all written
    std::string block;
    block.swap(waiting_.front());
    waiting_.erase(waiting_.begin());
    writing_ = true;
    const int fd = fd_;
    lock.unlock();
    changed_.notify_all();

    const int error = WriteAll(fd, block.data(), block.size());

    lock.lock();
    if (error == 0) unsynced_ += block.size();
    if (error == 0 && unsynced_ >= kSyncChunk) {
      unsynced_ = 0;
      if (!sync_ && !without_sync_) {
        try {
          sync_ = std::make_unique<BackgroundSync>(fd);
        } catch (const std::system_error&) {
          without_sync_ = true;  // the final sync does all the flushing
        }
      }
      if (sync_) sync_->Request();
    }
    block.clear();
    spare_.push_back(std::move(block));
    writing_ = false;
    if (error != 0) {
      error_ = error;
      waiting_.clear();  // nothing more is written to the file after a failure
    }
    changed_.notify_all();
  }
}
