#ifndef ZUNDREL_BASE_LINE_SOURCE_H_
#define ZUNDREL_BASE_LINE_SOURCE_H_

#include <string_view>

// Lines of text, one after another. Failures are thrown as RunError.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line end, valid until the next call.
  virtual std::string_view NextLine() = 0;
  // True when no line is left.
  virtual bool AtEnd() = 0;
};

#endif  // ZUNDREL_BASE_LINE_SOURCE_H_
