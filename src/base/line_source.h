#ifndef ZUNDREL_BASE_LINE_SOURCE_H_
#define ZUNDREL_BASE_LINE_SOURCE_H_

#include <cstdint>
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
  // The line end of the line NextLine gave last, as the file has it ("\r\n",
  // "\r" or "\n"; NULs between CR and LF left out), or "" where the text
  // ended with the line. A line without NULs and its line end are thus the
  // file's bytes through that line end.
  virtual std::string_view LastLineEnd() const = 0;
};

#endif  // ZUNDREL_BASE_LINE_SOURCE_H_
