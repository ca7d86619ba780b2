#include "tool/spill_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/path_pieces.h"
#include "host/file_system.h"

void SpillBuffer::Append(std::string_view bytes) {
  size_ += bytes.size();
  if (!file_ && (folder_.empty() || memory_.size() + bytes.size() <= bound_)) {
    memory_.append(bytes);
    return;
  }
  if (!file_) {
    file_ = std::make_shared<WorkFile>(files_, JoinPath(folder_, "zundrel-stdin"), -1, interruptions_,
                                       /*scratch=*/true);
    file_->Write(memory_);
    memory_.clear();
    memory_.shrink_to_fit();
  }
  file_->Write(bytes);
}

void SpillBuffer::ReadBack(uint64_t count, const std::function<void(std::string_view)>& sink) {
  const std::string_view held(memory_);
  if (!file_) {
    sink(held.substr(0, static_cast<size_t>(std::min<uint64_t>(count, held.size()))));
    return;
  }
  constexpr size_t kBlock = 1 << 20;
  std::unique_ptr<char[]> block(new char[kBlock]);
  uint64_t at = 0;
  while (at < count) {
    const size_t n = file_->ReadAt(at, block.get(), static_cast<size_t>(std::min<uint64_t>(kBlock, count - at)));
    if (n == 0) break;
    sink(std::string_view(block.get(), n));
    at += n;
  }
}

void SpillBuffer::Discard() {
  file_.reset();
  std::string().swap(memory_);
  size_ = 0;
}

std::function<size_t(char*, size_t)> SpillBuffer::Reading() {
  if (!file_) {
    return [held = std::string_view(memory_), at = size_t{0}](char* buffer, size_t size) mutable {
      const size_t n = std::min(size, held.size() - at);
      if (n) std::memcpy(buffer, held.data() + at, n);
      at += n;
      return n;
    };
  }
  // Each reader at its own place in the file.
  return [file = file_, at = uint64_t{0}](char* buffer, size_t size) mutable {
    const size_t n = file->ReadAt(at, buffer, size);
    at += n;
    return n;
  };
}
