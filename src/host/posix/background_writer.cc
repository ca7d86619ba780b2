#include "host/posix/background_writer.h"

#include <system_error>
#include <utility>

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

int BackgroundWriter::WaitForRoom(std::unique_lock<std::mutex>& lock, Block& block) {
  changed_.wait(lock, [this] { return error_ != 0 || waiting_.size() < kWaiting; });
  if (error_ != 0) return error_;
  if (!spare_.empty()) {
    block = std::move(spare_.back());
    spare_.pop_back();
  }
  return 0;
}

void BackgroundWriter::Queue(std::unique_lock<std::mutex>& lock, Block block) {
  waiting_.push_back(std::move(block));
  lock.unlock();
  changed_.notify_all();
}

int BackgroundWriter::Write(const char* data, size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  Block block;
  if (const int error = WaitForRoom(lock, block)) return error;
  block.copy.assign(data, size);
  block.size = size;
  Queue(lock, std::move(block));
  return 0;
}

int BackgroundWriter::WritePieces(std::span<const std::string_view> pieces, std::shared_ptr<const void> holder) {
  std::unique_lock<std::mutex> lock(mutex_);
  Block block;
  if (const int error = WaitForRoom(lock, block)) return error;
  block.pieces.assign(pieces.begin(), pieces.end());
  block.holder = std::move(holder);
  block.size = 0;
  for (std::string_view piece : pieces) block.size += piece.size();
  Queue(lock, std::move(block));
  return 0;
}

int BackgroundWriter::WriteNow(const char* data, size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  // After what was queued, and alone: the writing thread waits meanwhile.
  changed_.wait(lock, [this] { return error_ != 0 || (waiting_.empty() && !writing_); });
  if (error_ != 0) return error_;
  writing_ = true;
  const int fd = fd_;
  lock.unlock();
  const int error = WriteAll(fd, data, size);
  lock.lock();
  Written(error, size);
  writing_ = false;
  changed_.notify_all();
  return error;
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
    Block block = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    writing_ = true;
    const int fd = fd_;
    lock.unlock();
    changed_.notify_all();

    const int error = block.pieces.empty() ? WriteAll(fd, block.copy.data(), block.copy.size())
                                           : WriteAllPieces(fd, block.pieces);
    // The lent bytes go back to their owner as soon as they are written.
    block.holder.reset();

    lock.lock();
    Written(error, block.size);
    block.copy.clear();
    block.pieces.clear();
    spare_.push_back(std::move(block));
    writing_ = false;
    changed_.notify_all();
  }
}

void BackgroundWriter::Written(int error, size_t size) {
  if (error != 0) {
    error_ = error;
    waiting_.clear();  // nothing more is written to the file after a failure, and the holders go
    return;
  }
  unsynced_ += size;
  if (unsynced_ < kSyncChunk) return;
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
