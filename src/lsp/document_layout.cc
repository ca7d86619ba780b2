#include "lsp/document_layout.h"

#include <span>

#include "indent/layout_messages.h"
#include "indent/line_reindenter.h"
#include "lsp/document_text.h"
#include "lsp/editor_text.h"

std::vector<std::string_view> ProgramLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  const size_t end_mark = text.find('\x1a');
  for (const LineSpan& span : SplitLines(text)) {
    if (end_mark != std::string_view::npos && end_mark < span.next) {
      if (end_mark > span.begin) lines.push_back(text.substr(span.begin, end_mark - span.begin));
      break;
    }
    // The empty line after a final line end is no line of the program.
    if (span.begin == text.size()) break;
    lines.push_back(text.substr(span.begin, span.end - span.begin));
  }
  return lines;
}

DocumentLayout LayOutDocument(const std::vector<std::string_view>& lines, int indent_width,
                              bool ends_program, KeywordCase keyword_case) {
  DocumentLayout layout;
  std::vector<std::string> bytes;
  bytes.reserve(lines.size());
  std::vector<ClassifiedLine> classified;
  classified.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    bytes.push_back(EngineBytesOf(lines[i]));
    if (bytes.back().size() > LineReindenter::kLongestLine) {
      layout.failure = LayoutFailure{i, kLineTooLongMessage};
      bytes.pop_back();
      break;
    }
  }
  for (const std::string& line : bytes) classified.push_back(ClassifyLine(line));

  LayoutOptions options;
  options.indent_width = indent_width;
  options.breaks = NestingBreaks::kReported;
  options.blank_lines = BlankLines::kEmpty;
  options.regions = KeptRegions::kMarked;
  options.line_end = "\n";
  options.keyword_case = keyword_case;
  // A line too long ends the program before it: its nesting is not checked.
  const LastLine last = layout.failure ? LastLine::kUnchecked
                        : ends_program ? LastLine::kEndsProgram
                                       : LastLine::kFollowed;
  constexpr size_t kFill = 1 << 20;
  std::vector<char> buffer(kFill + kLayoutRoomPerLine);
  LaidOutRun run;
  size_t from = 0;
  LayoutState state;
  layout.lines.reserve(classified.size());
  while (from < classified.size()) {
    LayOutLines({.lines = classified, .from = from, .state = state, .last_line = last, .buffer = buffer.data(), .fill = kFill},
                options, run);
    for (const LaidOutRow& row : run.rows) {
      std::optional<std::string> text = EditorTextOf(row.text, lines[row.line]);
      // Only blanks and tabs move, so this always holds; a line that broke
      // it would be kept as it was rather than mangled.
      layout.lines.push_back(text ? std::move(*text) : std::string(lines[row.line]));
    }
    layout.breaks.insert(layout.breaks.end(), run.breaks.begin(), run.breaks.end());
    from = run.lines_done;
    state = run.state;
    if (run.error) {
      layout.failure = LayoutFailure{from, FormatErrorMessage(*run.error)};
      break;
    }
    if (run.rows.empty()) break;
  }
  layout.level = state.level;
  return layout;
}
