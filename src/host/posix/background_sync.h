#ifndef ZUNDREL_HOST_POSIX_BACKGROUND_SYNC_H_
#define ZUNDREL_HOST_POSIX_BACKGROUND_SYNC_H_

#include <condition_variable>
#include <mutex>
#include <thread>

// Makes a file durable while it is still being written: a thread of its
// own flushes the file to the disk whenever asked, so that the final sync
// before the file replaces another finds little left to do. On a disk that
// only writes for real when flushed, that final wait would otherwise be as
// long as copying the whole file.
class BackgroundSync {
 public:
  explicit BackgroundSync(int fd);
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for a flush of what has been written so far. Never waits: a
  // request made while a flush runs is served by the next one.
  void Request();
  // Stops the thread once the flushes asked for are done. The first error a flush
  // met (an errno value), or 0: the caller must report it, since the
  // kernel reports a write-back error only once.
  int Finish();

 private:
  void Loop();

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};

#endif  // ZUNDREL_HOST_POSIX_BACKGROUND_SYNC_H_
