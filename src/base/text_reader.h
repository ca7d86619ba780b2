#ifndef ZUNDREL_BASE_TEXT_READER_H_
#define ZUNDREL_BASE_TEXT_READER_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_source.h"

// Cuts a file into lines by the text-line format: CR, CR LF and a bare LF
// each end a line, NULs are dropped, the first Ctrl-Z (26) ends the text.
// Reads the file in large blocks and holds one line at a time.
class TextReader final : public LineSource {
 public:
  static constexpr size_t kLongestLine = 32767;
  // The size of each read of the file.
  static constexpr size_t kBlock = 1 << 16;
  // Fills `buffer` with up to `size` further bytes of the file and returns
  // how many; 0 at its end. Failures are thrown as RunError.
  using ReadBytes = std::function<size_t(char* buffer, size_t size)>;

  explicit TextReader(ReadBytes read);
  // Reads bytes already in memory, by the same rules.
  explicit TextReader(std::string_view bytes);

  // How many bytes were taken so far (lines, their ends and the NULs
  // passed over).
  uint64_t Taken() const { return before_ + position_; }
  std::string_view FirstLineEnd() const override {
    return first_end_.size == 0 ? "\r\n" : std::string_view("\r\n").substr(first_end_.first, first_end_.size);
  }
  std::string_view LastLineEnd() const override { return std::string_view("\r\n").substr(last_end_.first, last_end_.size); }

  size_t TakeBytes(char* buffer, size_t size) override;
  void GiveBack(std::string_view bytes, std::string_view first_line_end, bool end_seen,
                std::exception_ptr failed_read) override;
  std::string_view FirstLineEndMet() const override {
    return std::string_view("\r\n").substr(first_end_.first, first_end_.size);
  }

  // The next line without its line end. RunError 62 when no line is left,
  // 14 when the line is longer than the program can hold.
  void ReadLine(std::string& line);
  // The same line as a view, valid until the file is read again. Most
  // lines lie whole in the block read last and are not copied at all.
  std::string_view NextLine() override;
  // True when no character is left or a Ctrl-Z is next.
  bool AtEnd() override;
  // When the text ended at a Ctrl-Z that is followed by anything other than
  // further Ctrl-Z characters, hands `sink` the bytes from that Ctrl-Z to
  // the end of the file, unchanged. Otherwise hands it nothing.
  void TakeRestAfterEndMark(
      const std::function<void(const char*, size_t)>& sink);
  // Hands `sink` every byte not taken yet, unchanged, to the end of the
  // file: once AtEnd(), the Ctrl-Z and all after it.
  void TakeRest(const std::function<void(const char*, size_t)>& sink);

 private:
  bool Fill();
  // The next character with NULs skipped, or -1 at the physical end.
  int Peek();

  ReadBytes read_;  // none for bytes in memory
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t length_ = 0;
  uint64_t before_ = 0;  // the bytes of the blocks before the one in buffer_
  struct LineEnd {
    unsigned char first = 0, size = 0;  // in "\r\n"
  };
  LineEnd first_end_;  // the first line's, once a line has ended
  LineEnd last_end_;
  bool physical_end_ = false;
  std::string held_;  // a line that did not lie whole in one block
  std::exception_ptr failed_read_;  // given back: thrown by the next read
};

#endif  // ZUNDREL_BASE_TEXT_READER_H_
