#ifndef ZUNDREL_TESTS_INDENT_REINDENT_LINE_H_
#define ZUNDREL_TESTS_INDENT_REINDENT_LINE_H_

#include <string>

#include "indent/line_reindenter.h"

// The line laid out by `reindenter` at its level, which it then moves on:
// ReindentLineInto, into a buffer of the test's own. Throws FormatError.
inline std::string ReindentLine(LineReindenter& reindenter, const ClassifiedLine& line) {
  static thread_local std::string buffer(LineReindenter::kLineRoom, ' ');
  return std::string(buffer.data(), reindenter.ReindentLineInto(line, buffer.data()));
}

#endif  // ZUNDREL_TESTS_INDENT_REINDENT_LINE_H_
