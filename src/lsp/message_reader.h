#ifndef ZUNDREL_LSP_MESSAGE_READER_H_
#define ZUNDREL_LSP_MESSAGE_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The framing of the language server protocol: each message is a header of
// "Name: value" lines, each ended by CR LF (a bare LF is taken too), then an
// empty line, then a body of exactly Content-Length bytes.

// A stream that cannot be read as messages: a header without
// Content-Length, a length that is not a number, a body cut short by the end
// of the input, a header that never ends. Nothing after it can be trusted.
struct FramingError {
  std::string message;
};

class MessageReader {
 public:
  // `read` fills at most `size` bytes at `buffer` and returns how many; 0 at
  // the end of the input.
  using ReadSome = std::function<size_t(char* buffer, size_t size)>;
  explicit MessageReader(ReadSome read) : read_(std::move(read)) {}

  // The next message's body, or nothing at the end of the input between two
  // messages. Throws FramingError.
  std::optional<std::string> Next() { return Take(true); }
  // The next message's body when all of it has been read already, without
  // reading more; nothing when more is needed (the reader is then as it
  // was). Throws FramingError.
  std::optional<std::string> NextIfRead() { return Take(false); }
  // Reads what the input gives next into the reader, no further than the
  // end of a body NextIfRead found not yet read whole; false at its end.
  bool ReadMore() { return Fill(next_most_, next_room_); }
  // Bytes read and not yet taken.
  size_t Unread() const { return buffer_.size() - at_; }

  // The longest header taken, so that a stream of header lines without an
  // end cannot fill the memory.
  static constexpr size_t kLongestHeader = 1 << 16;
  // A body longer than this is handed over in the buffer it was read
  // into, not copied, with room after it (a sixteenth of its size) that is
  // not written.
  static constexpr size_t kLargeBody = size_t{1} << 20;

 private:
  // Reads at most `most` bytes more into the buffer, with room for `room`
  // bytes from the first unread one; false at the end of the input.
  bool Fill(size_t most = SIZE_MAX, size_t room = 0);
  std::optional<std::string> Take(bool may_read);
  template <typename FillFunction>
  std::optional<std::string> TakeWith(FillFunction& fill);

  ReadSome read_;
  std::string buffer_;
  size_t at_ = 0;  // where the unread part of buffer_ begins
  // What ReadMore reads: at most next_most_ bytes, with room for
  // next_room_ from at_.
  size_t next_most_ = SIZE_MAX;
  size_t next_room_ = 0;
};

#endif  // ZUNDREL_LSP_MESSAGE_READER_H_
