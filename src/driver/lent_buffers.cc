#include "driver/lent_buffers.h"

std::unique_ptr<char[]> LentBuffers::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (free_.empty() && made_ < most_) {
    ++made_;
    lock.unlock();
    return std::unique_ptr<char[]>(new char[size_]);
  }
  given_back_.wait(lock, [this] { return !free_.empty(); });
  std::unique_ptr<char[]> buffer = std::move(free_.back());
  free_.pop_back();
  return buffer;
}

std::shared_ptr<const char> LentBuffers::Lend(const std::shared_ptr<LentBuffers>& buffers,
                                              std::unique_ptr<char[]> buffer) {
  return std::shared_ptr<const char>(buffer.release(), [buffers](const char* bytes) {
    buffers->GiveBack(const_cast<char*>(bytes));
  });
}

void LentBuffers::GiveBack(char* buffer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.emplace_back(buffer);
  }
  given_back_.notify_one();
}
