#include "base/text_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/byte_scan.h"
#include "base/run_error.h"

TextReader::TextReader(ReadBytes read) : read_(std::move(read)), buffer_(kBlock) {}

TextReader::TextReader(std::string_view bytes)
    : buffer_(bytes.begin(), bytes.end()),
      length_(bytes.size()), physical_end_(true) {}

bool TextReader::Fill() {
  if (physical_end_) return false;
  if (failed_read_) std::rethrow_exception(failed_read_);
  before_ += length_;
  position_ = 0;
  length_ = 0;
  length_ = read_(buffer_.data(), kBlock);
  if (length_ == 0) physical_end_ = true;
  return length_ != 0;
}

int TextReader::Peek() {
  for (;;) {
    if (position_ == length_ && !Fill()) return -1;
    unsigned char c = static_cast<unsigned char>(buffer_[position_]);
    if (c != 0) return c;
    ++position_;
  }
}

bool TextReader::AtEnd() {
  if (position_ < length_ && static_cast<unsigned char>(buffer_[position_]) > 26)
    return false;
  int c = Peek();
  return c == -1 || c == 26;
}

void TextReader::ReadLine(std::string& line) {
  if (AtEnd()) throw RunError{kInputPastEndOfFile};
  line.clear();
  last_end_ = {0, 0};
  for (;;) {
    if (position_ == length_ && !Fill()) return;
    const char* data = buffer_.data();
    size_t start = position_;
    size_t i = start;
    // Ordinary characters are copied in runs; only the four special
    // codes stop the run.
    i += byte_scan::FindAnyOf4(data + i, length_ - i, '\r', '\n', '\0', '\x1a');
    if (line.size() + (i - start) > kLongestLine)
      throw RunError{kOutOfStringSpace};
    line.append(data + start, i - start);
    position_ = i;
    if (i == length_) continue;
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (c == 0) {
      ++position_;
      continue;
    }
    if (c == 26) return;  // the end mark stays, so AtEnd() sees it
    ++position_;
    last_end_ = {static_cast<unsigned char>(c == 13 ? 0 : 1), 1};
    if (c == 13 && Peek() == 10) {
      ++position_;
      last_end_.size = 2;
    }
    if (first_end_.size == 0) first_end_ = last_end_;
    return;
  }
}

std::string_view TextReader::NextLine() {
  if (position_ < length_) {
    const char* data = buffer_.data();
    const size_t start = position_;
    const size_t i =
        start + byte_scan::FindAnyOf4(data + start, length_ - start, '\r', '\n', '\0', '\x1a');
    // A line end with its partner, if any, in the block, and no NUL that
    // could stand between CR and LF: no copy needed.
    if (i < length_ && i - start <= kLongestLine &&
        (data[i] == '\n' || (data[i] == '\r' && i + 1 < length_ && data[i + 1] != '\0'))) {
      position_ = i + 1;
      last_end_ = {static_cast<unsigned char>(data[i] == '\r' ? 0 : 1), 1};
      if (data[i] == '\r' && data[i + 1] == '\n') {
        ++position_;
        last_end_.size = 2;
      }
      if (first_end_.size == 0) first_end_ = last_end_;
      return std::string_view(data + start, i - start);
    }
  }
  ReadLine(held_);
  return held_;
}

size_t TextReader::TakeBytes(char* buffer, size_t size) {
  if (position_ < length_) {
    const size_t n = std::min(size, length_ - position_);
    std::memcpy(buffer, buffer_.data() + position_, n);
    position_ += n;
    return n;
  }
  if (physical_end_ || size == 0) return 0;
  if (failed_read_) std::rethrow_exception(failed_read_);
  before_ += length_;
  position_ = length_ = 0;
  const size_t n = read_(buffer, size);
  before_ += n;
  if (n == 0) physical_end_ = true;
  return n;
}

void TextReader::GiveBack(std::string_view bytes, std::string_view first_line_end, bool end_seen,
                          std::exception_ptr failed_read) {
  if (bytes.size() <= position_) {
    // Still in the block they were taken from.
    position_ -= bytes.size();
  } else {
    before_ += position_;
    before_ -= bytes.size();
    if (buffer_.size() < bytes.size()) buffer_.resize(bytes.size());
    if (!bytes.empty()) std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    position_ = 0;
    length_ = bytes.size();
  }
  first_end_ = {static_cast<unsigned char>(first_line_end == "\n" ? 1 : 0),
                static_cast<unsigned char>(first_line_end.size())};
  if (end_seen) physical_end_ = true;
  failed_read_ = std::move(failed_read);
}

void TextReader::TakeRestAfterEndMark(
    const std::function<void(const char*, size_t)>& sink) {
  if (Peek() != 26) return;
  // Only Ctrl-Z characters so far; they are held back until something
  // else shows that the tail must be kept.
  size_t held_marks = 0;
  bool keeping = false;
  for (;;) {
    if (position_ == length_ && !Fill()) return;
    const char* data = buffer_.data() + position_;
    size_t n = length_ - position_;
    position_ = length_;
    if (keeping) {
      sink(data, n);
      continue;
    }
    size_t i = 0;
    while (i < n && data[i] == 26) ++i;
    held_marks += i;
    if (i < n) {
      keeping = true;
      std::string marks(held_marks, '\x1a');
      sink(marks.data(), marks.size());
      sink(data + i, n - i);
    }
  }
}

void TextReader::TakeRest(const std::function<void(const char*, size_t)>& sink) {
  for (;;) {
    if (position_ == length_ && !Fill()) return;
    const size_t n = length_ - position_;
    const char* data = buffer_.data() + position_;
    position_ = length_;
    sink(data, n);
  }
}
