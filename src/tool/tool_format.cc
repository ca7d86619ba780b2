#include "tool/tool_format.h"

#include "base/run_error.h"
#include "base/text_reader.h"
#include "indent/format_error.h"
#include "indent/line_reindenter.h"

namespace {

std::string ReadFailureMessage(int number) {
  if (number == kOutOfStringSpace) return "line longer than 32767 characters";
  return RunErrorMessage(number);
}

std::string LayoutFailureMessage(const FormatError& error) {
  if (error.kind == FormatError::kOverflow) return "indentation too deep (more than 32767 blanks)";
  return "formatted line longer than 32767 characters";
}

}  // namespace

ToolFormatResult FormatForTool(std::string_view bytes, int indent_width,
                               LineEndChoice line_ends, bool keep_lines) {
  ToolFormatResult result;
  const size_t end_mark = bytes.find('\x1a');
  const std::string_view text = bytes.substr(0, end_mark);
  const std::string_view end = LineEndFor(line_ends, text);
  result.text.reserve(bytes.size() + bytes.size() / 8);

  TextReader reader(text);
  LineReindenter reindenter(indent_width);
  size_t number = 0;
  size_t raw_begin = 0;  // where line `number`'s bytes begin in `text`
  while (!reader.AtEnd()) {
    ++number;
    std::string_view line;
    try {
      line = reader.NextLine();
    } catch (const RunError& error) {
      throw ToolFormatFailure{number, ReadFailureMessage(error.number)};
    }
    const ClassifiedLine classified = ClassifyLine(line);
    std::string_view laid_out;
    try {
      laid_out = reindenter.ReindentLine(classified);
    } catch (const FormatError& error) {
      throw ToolFormatFailure{number, LayoutFailureMessage(error)};
    }
    if (classified.parts.code.empty() && classified.parts.comment.empty()) laid_out = {};

    const size_t out_begin = result.text.size();
    result.text += laid_out;
    result.text += end;
    const bool last_line = reader.AtEnd();
    // The last line's bytes run to the end of the text, NULs after it too.
    const size_t raw_end = last_line ? text.size() : reader.Taken();
    result.changed.push_back(std::string_view(result.text).substr(out_begin) !=
                             text.substr(raw_begin, raw_end - raw_begin));
    raw_begin = raw_end;
    if (keep_lines) {
      result.old_lines.emplace_back(line);
      result.new_lines.emplace_back(laid_out);
    }
    const int level = reindenter.level();
    if (reindenter.CheckNesting(last_line)) result.breaks.push_back({number, level});
  }
  if (end_mark != std::string_view::npos) result.text += bytes.substr(end_mark);
  return result;
}

std::string NestingMessage(const NestingBreak& at) {
  if (at.level < 0) return "nesting error: a block is closed that is not open";
  return "nesting error: " + std::to_string(at.level) +
         (at.level == 1 ? " block is" : " blocks are") + " still open at the end of the file";
}
