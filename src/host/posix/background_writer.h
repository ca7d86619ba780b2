#ifndef ZUNDREL_HOST_POSIX_BACKGROUND_WRITER_H_
#define ZUNDREL_HOST_POSIX_BACKGROUND_WRITER_H_

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/posix/background_sync.h"

// Hands a file's blocks to the kernel on a thread of its own, so that the
// program goes on while the kernel copies them, and has them flushed to
// the disk every few megabytes. At most two blocks wait at any time. After
// a write fails nothing more is written to that file, and every later call
// for it reports it. One file at a time: once a file is finished the same
// thread serves the next one (Begin), so that a run that writes many files
// starts its thread once.
class BackgroundWriter {
 public:
  // Starts the thread: std::system_error where none can be had.
  BackgroundWriter();
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // The file written from now on, until Finish.
  void Begin(int fd);
  // Queues a copy of the bytes, waiting while two blocks already wait.
  // The errno of a write that failed earlier, or 0.
  int Write(const char* data, size_t size);
  // Queues the pieces as one block without copying their bytes, which
  // `holder` keeps until they are written (or dropped after a failure),
  // waiting while two blocks already wait. As Write.
  int WritePieces(std::span<const std::string_view> pieces, std::shared_ptr<const void> holder);
  // Writes the bytes on the caller's thread, after every block queued
  // before them, straight from `data`: no copy is made or kept, and the
  // call returns once the kernel has them. For a caller that would only
  // wait meanwhile. Flushed every few megabytes as the queued blocks are.
  // As Write.
  int WriteNow(const char* data, size_t size);
  // Waits until everything queued is written and flushed as far as asked;
  // the first errno of a write or flush, or 0. The writer is then free for
  // another file.
  int Finish();

 private:
  // Bytes to write: a copy of its own (no pieces), or pieces lent with
  // their holder.
  struct Block {
    std::string copy;
    std::vector<std::string_view> pieces;
    std::shared_ptr<const void> holder;
    size_t size = 0;
  };

  void Loop();
  // With the lock held: waits for room; then a block from the spares.
  int WaitForRoom(std::unique_lock<std::mutex>& lock, Block& block);
  void Queue(std::unique_lock<std::mutex>& lock, Block block);
  // With the lock held, after `size` bytes were written (`error` 0) or
  // their write failed: counts them for the flushes, keeps the failure.
  void Written(int error, size_t size);

  static constexpr size_t kWaiting = 2;

  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Block> waiting_;  // oldest first
  std::vector<Block> spare_;    // emptied blocks, kept for reuse
  bool writing_ = false;  // a block taken from `waiting_`, or WriteNow's bytes, being written
  bool stopping_ = false;
  int error_ = 0;
  size_t unsynced_ = 0;  // bytes written since the last flush was asked for
  std::unique_ptr<BackgroundSync> sync_;
  bool without_sync_ = false;  // its thread could not be started
  std::thread thread_;
};

#endif  // ZUNDREL_HOST_POSIX_BACKGROUND_WRITER_H_
