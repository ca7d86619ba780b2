#include "lsp/message_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/ascii_case.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of Content-Length: decimal digits only, at most 2^53.
std::optional<size_t> ParseLength(std::string_view value) {
  value = TrimBlanks(value);
  if (value.empty() || value.size() > 16) return std::nullopt;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > (uint64_t{1} << 53) || n > SIZE_MAX) return std::nullopt;
  return static_cast<size_t>(n);
}

// A header field's name: letters, digits and hyphens.
bool IsFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
      return false;
  return true;
}

}  // namespace

bool MessageReader::Fill(size_t most, size_t room) {
  if (at_ > 0 && at_ == buffer_.size()) {
    buffer_.clear();
    // A large message read leaves no large buffer behind.
    if (buffer_.capacity() > (1u << 22)) buffer_.shrink_to_fit();
    at_ = 0;
  } else if (at_ > (1u << 20) && at_ * 2 > buffer_.size()) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  if (buffer_.capacity() < at_ + room) buffer_.reserve(at_ + room);
  char block[1 << 16];
  const size_t got = read_(block, std::min(most, sizeof block));
  if (got == 0) return false;
  buffer_.append(block, got);
  return true;
}

namespace {

// More bytes are needed than have been read, and reading is not allowed.
struct NotRead {};

}  // namespace

template <typename FillFunction>
std::optional<std::string> MessageReader::TakeWith(FillFunction& fill) {
  // The header, line by line, up to its empty line.
  std::optional<size_t> length;
  size_t fields = 0;  // header lines taken
  size_t header_bytes = 0;
  for (;;) {
    size_t end = buffer_.find('\n', at_);
    while (end == std::string::npos) {
      if (buffer_.size() - at_ > kLongestHeader)
        throw FramingError{"a header longer than 65536 bytes"};
      // Fill may move the unread bytes to the front: count from at_.
      const size_t searched = buffer_.size() - at_;
      if (!fill()) {
        if (header_bytes == 0 && at_ == buffer_.size()) return std::nullopt;
        throw FramingError{"the input ends inside a message header"};
      }
      end = buffer_.find('\n', at_ + searched);
    }
    std::string_view line(buffer_.data() + at_, end - at_);
    header_bytes += line.size() + 1;
    at_ = end + 1;
    if (header_bytes > kLongestHeader) throw FramingError{"a header longer than 65536 bytes"};
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      // A blank line before any header line (after a body) is passed over.
      if (fields == 0) {
        header_bytes = 0;
        continue;
      }
      break;
    }
    ++fields;
    const size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon == std::string_view::npos ? 0 : colon);
    if (!IsFieldName(name))
      throw FramingError{"a line that is no header field: " + std::string(line.substr(0, 80))};
    if (SameIgnoringCase(name, "Content-Length")) {
      length = ParseLength(line.substr(colon + 1));
      if (!length)
        throw FramingError{"a Content-Length that is not a number: " +
                           std::string(TrimBlanks(line.substr(colon + 1)).substr(0, 40))};
    }
  }
  if (!length) throw FramingError{"a message header without Content-Length"};

  // The body, exactly as long as the header says, read no further than its
  // end; room for all of it at once, so that a large body is not moved as
  // it grows, and for a large one a sixteenth more, left unwritten, that a
  // document made from it grows into without moving (document_lines.h).
  const size_t room = *length + (*length > kLargeBody ? *length / 16 : 0);
  while (buffer_.size() - at_ < *length) {
    if (!fill(*length - (buffer_.size() - at_), room))
      throw FramingError{"the input ends " + std::to_string(*length - (buffer_.size() - at_)) +
                         " bytes before the end of a message of " + std::to_string(*length) +
                         " bytes"};
  }
  std::string body;
  if (*length > kLargeBody && at_ + *length == buffer_.size()) {
    // A large body at the end of what was read: handed over, not copied.
    buffer_.erase(0, at_);
    body = std::move(buffer_);
    at_ = 0;
    buffer_.clear();
  } else {
    body = buffer_.substr(at_, *length);
    at_ += *length;
    if (at_ == buffer_.size()) {
      buffer_.clear();
      if (buffer_.capacity() > (1u << 22)) buffer_.shrink_to_fit();
      at_ = 0;
    }
  }
  return body;
}

std::optional<std::string> MessageReader::Take(bool may_read) {
  const size_t start = at_;
  next_most_ = SIZE_MAX;
  next_room_ = 0;
  try {
    auto fill = [&](size_t most = SIZE_MAX, size_t room = 0) {
      if (!may_read) {
        // What ReadMore reads next: no more than the rest of this body,
        // with its room counted from the message's start.
        next_most_ = most;
        next_room_ = room == 0 ? 0 : at_ - start + room;
        throw NotRead{};
      }
      return Fill(most, room);
    };
    return TakeWith(fill);
  } catch (const NotRead&) {
    at_ = start;
    return std::nullopt;
  }
}
