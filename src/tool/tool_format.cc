#include "tool/tool_format.h"

#include <memory>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "indent/format_error.h"
#include "indent/layout_messages.h"
#include "indent/line_layout.h"
#include "indent/line_reindenter.h"

namespace {

std::string ReadFailureMessage(int number) {
  if (number == kOutOfStringSpace) return kLineTooLongMessage;
  return RunErrorMessage(number);
}

// Lines are read and laid out in runs of about this many bytes.
constexpr size_t kRunBytes = 64 << 10;

}  // namespace

ToolFormatResult FormatForTool(std::string_view bytes, int indent_width,
                               LineEndChoice line_ends, bool keep_lines) {
  ToolFormatResult result;
  const size_t end_mark = bytes.find('\x1a');
  const std::string_view text = bytes.substr(0, end_mark);
  LayoutOptions options;
  options.indent_width = indent_width;
  options.breaks = NestingBreaks::kReported;
  options.blank_lines = BlankLines::kEmpty;
  options.regions = KeptRegions::kMarked;
  options.line_end = LineEndFor(line_ends, text);
  result.text.reserve(bytes.size() + bytes.size() / 8);

  TextReader reader(text);
  std::unique_ptr<char[]> buffer(new char[kRunBytes + kLayoutRoomPerLine]);
  std::string run_text;                // the run's lines, back to back
  std::vector<size_t> line_ends_at;    // where each ends in run_text
  std::vector<size_t> raw_ends;        // where each line's bytes end in `text`
  std::vector<ClassifiedLine> lines;
  LaidOutRun laid_out;
  size_t first = 0;       // the number of lines before the run
  size_t raw_begin = 0;   // where the run's first line begins in `text`
  int level = 0;
  bool in_region = false;
  while (!reader.AtEnd()) {
    run_text.clear();
    line_ends_at.clear();
    raw_ends.clear();
    bool last = false;
    while (!last && run_text.size() < kRunBytes) {
      try {
        run_text += reader.NextLine();
      } catch (const RunError& error) {
        throw ToolFormatFailure{first + line_ends_at.size() + 1, ReadFailureMessage(error.number)};
      }
      line_ends_at.push_back(run_text.size());
      last = reader.AtEnd();
      // The last line's bytes run to the end of the text, NULs after it too.
      raw_ends.push_back(last ? text.size() : reader.Taken());
    }
    lines.clear();
    size_t begin = 0;
    for (size_t end : line_ends_at) {
      lines.push_back(ClassifyLine(std::string_view(run_text).substr(begin, end - begin)));
      begin = end;
    }
    for (size_t from = 0; from < lines.size(); from = laid_out.lines_done) {
      LayOutLines(lines, from, level, last ? LastLine::kEndsProgram : LastLine::kFollowed, options,
                  buffer.get(), kRunBytes, laid_out, in_region);
      level = laid_out.level;
      in_region = laid_out.in_region;
      for (const LaidOutRow& row : laid_out.rows) {
        const std::string_view line_bytes(row.text.data(), row.text.size() + options.line_end.size());
        const size_t raw_end = raw_ends[row.line];
        result.changed.push_back(line_bytes != text.substr(raw_begin, raw_end - raw_begin));
        raw_begin = raw_end;
        result.text += line_bytes;
        if (keep_lines) {
          const size_t line_begin = row.line == 0 ? 0 : line_ends_at[row.line - 1];
          result.old_lines.emplace_back(run_text, line_begin, line_ends_at[row.line] - line_begin);
          result.new_lines.emplace_back(row.text);
        }
      }
      for (const NestingBreak& at : laid_out.breaks)
        result.breaks.push_back({first + at.line + 1, at.level});
      if (laid_out.error)
        throw ToolFormatFailure{first + laid_out.lines_done + 1, FormatErrorMessage(*laid_out.error)};
    }
    first += lines.size();
  }
  if (end_mark != std::string_view::npos) result.text += bytes.substr(end_mark);
  return result;
}
