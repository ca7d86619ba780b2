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
  // How many of the file's bytes were taken so far: the lines, their line
  // ends and the NULs passed over.
  virtual uint64_t BytesTaken() const = 0;
  // The first line end met so far: "\n" when it is a bare LF, else (CR
  // LF, a CR alone, or none met yet) "\r\n".
  virtual std::string_view FirstLineEnd() const = 0;
};

#endif  // ZUNDREL_BASE_LINE_SOURCE_H_
