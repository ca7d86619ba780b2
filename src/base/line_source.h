#ifndef ZUNDREL_BASE_LINE_SOURCE_H_
#define ZUNDREL_BASE_LINE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

// Lines of text, one after another. Failures are thrown as RunError.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line end, valid until the next call.
  virtual std::string_view NextLine() = 0;
  // True when no line is left.
  virtual bool AtEnd() = 0;
  // The first line end met so far, as the file has it ("\r\n", "\r" or
  // "\n"; NULs between CR and LF left out), "\r\n" when none was met yet.
  virtual std::string_view FirstLineEnd() const = 0;

  // For a reader that cuts lines itself, a block at a time. Hands over up
  // to `size` bytes not taken yet, exactly as they are in the file, and
  // takes them: first what was read already, then the file's own, read
  // straight into `buffer` in the reads this source would make itself;
  // 0 at the end of the file. A failed read is thrown.
  virtual size_t TakeBytes(char* buffer, size_t size) = 0;
  // Gives back `bytes`, the last ones taken, to be cut into lines here
  // after all, with what was learned after them: `first_line_end` (as
  // FirstLineEndMet) the first line end met in the bytes before them,
  // `end_seen` that the file ends after them, `failed_read` that the read
  // after them failed (thrown when more bytes are wanted).
  virtual void GiveBack(std::string_view bytes, std::string_view first_line_end, bool end_seen,
                        std::exception_ptr failed_read) = 0;
  // The first line end met so far, as FirstLineEnd, but "" when none was
  // met yet.
  virtual std::string_view FirstLineEndMet() const = 0;

  // The line end of the line NextLine gave last, as the file has it ("\r\n",
  // "\r" or "\n"; NULs between CR and LF left out), or "" where the text
  // ended with the line. A line without NULs and its line end are thus the
  // file's bytes through that line end.
  virtual std::string_view LastLineEnd() const = 0;
};

#endif  // ZUNDREL_BASE_LINE_SOURCE_H_
