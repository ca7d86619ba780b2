#ifndef ZUNDREL_DRIVER_LENT_BUFFERS_H_
#define ZUNDREL_DRIVER_LENT_BUFFERS_H_

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// The buffers the DOS pass lends to the work file's writer: a batch's
// laid-out bytes go to the kernel from the batch's own buffer, which comes
// back here once the writer lets go of it (on the writer's thread), and a
// spare from here takes its place in the pipeline. At most `most` are made,
// so memory stays bounded; taking one when none is free waits for the
// writer to give one back.
class LentBuffers {
 public:
  LentBuffers(size_t size, size_t most) : size_(size), most_(most) { free_.reserve(most); }

  // A buffer of `size` bytes: a free one, a new one, or the next given back.
  std::unique_ptr<char[]> Take();
  // A holder of `buffer` for the writer (shared_ptr::get() is its bytes):
  // the buffer comes back here when the last copy goes. `buffers` must be
  // this pool, and is kept until then.
  static std::shared_ptr<const char> Lend(const std::shared_ptr<LentBuffers>& buffers,
                                          std::unique_ptr<char[]> buffer);

 private:
  void GiveBack(char* buffer);

  const size_t size_;
  const size_t most_;
  std::mutex mutex_;
  std::condition_variable given_back_;
  std::vector<std::unique_ptr<char[]>> free_;
  size_t made_ = 0;
};

#endif  // ZUNDREL_DRIVER_LENT_BUFFERS_H_
