#ifndef ZUNDREL_TOOL_TOOL_FORMAT_H_
#define ZUNDREL_TOOL_TOOL_FORMAT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "indent/line_layout.h"
#include "tool/line_ends.h"


struct ToolFormatResult {
  std::string text;  // the whole formatted file
  // Line k of the source and of the result, without line ends; filled
  // only when asked for, for a diff.
  std::vector<std::string> old_lines, new_lines;
  // Whether line k's bytes, line end included, differ.
  std::vector<bool> changed;
  // Where the nesting breaks: after source line `line`, counted from 1 here.
  std::vector<NestingBreak> breaks;
};

// A source that cannot be formatted: at `line` (from 1), for `message`.
struct ToolFormatFailure {
  size_t line;
  std::string message;
};

// Formats a whole file as tool mode writes it: the engine's layout line for
// line, with no marker line at a nesting break (the level is reset all the
// same), every line ended by the chosen line end, a line with neither code
// nor comment left empty, and everything from the first Ctrl-Z on kept
// unchanged. The number of lines never changes. Throws ToolFormatFailure.
ToolFormatResult FormatForTool(std::string_view bytes, int indent_width,
                               LineEndChoice line_ends, bool keep_lines);

#endif  // ZUNDREL_TOOL_TOOL_FORMAT_H_
