#include "lsp/document_layout.h"

#include <span>

#include "indent/layout_messages.h"
#include "indent/line_reindenter.h"
#include "structure/program_structure.h"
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
                              bool ends_program) {
  DocumentLayout layout;
  std::vector<std::string> bytes;
  bytes.reserve(lines.size());
  std::vector<ClassifiedLine> classified;
  classified.reserve(lines.size());
  // A byte-order mark before the first line stays where it is, outside
  // what the engine sees.
  const std::string_view mark =
      !lines.empty() && lines[0].starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view();
  for (size_t i = 0; i < lines.size(); ++i) {
    bytes.push_back(EngineBytesOf(i == 0 ? lines[i].substr(mark.size()) : lines[i]));
    if (bytes.back().size() > LineReindenter::kLongestLine) {
      layout.failure = LayoutFailure{i, kLineTooLongMessage};
      bytes.pop_back();
      break;
    }
  }
  // Each line's place from the program's structure, read in one pass.
  StructureReader structure(true);
  for (const std::string& line : bytes) {
    ClassifiedLine& one = classified.emplace_back(ClassifyLine(line, SourceReading::kStructure));
    const LineLevels levels = structure.Read(one.parts.code);
    one.stand = one.parts.code.empty() ? levels.before : levels.stand;
  }

  LayoutOptions options;
  options.indent_width = indent_width;
  options.breaks = NestingBreaks::kReported;
  options.blank_lines = BlankLines::kEmpty;
  options.regions = KeptRegions::kMarked;
  options.line_end = "\n";
  options.reading = SourceReading::kStructure;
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
      const std::string_view skip = row.line == 0 ? mark : std::string_view();
      std::optional<std::string> text = EditorTextOf(row.text, lines[row.line].substr(skip.size()));
      // Only blanks and tabs move, so this always holds; a line that broke
      // it would be kept as it was rather than mangled.
      layout.lines.push_back(text ? std::string(skip) + *text : std::string(lines[row.line]));
    }
    from = run.lines_done;
    state = run.state;
    if (run.error) {
      layout.failure = LayoutFailure{from, FormatErrorMessage(*run.error)};
      break;
    }
    if (run.rows.empty()) break;
  }
  // The blocks still open after the program's last line; after a line
  // that cannot be laid out nothing is known of them.
  layout.level = static_cast<int>(structure.depth());
  if (!layout.failure && ends_program) structure.End();
  layout.blocks = structure.blocks();
  layout.faults = std::move(structure.faults());
  layout.faults_not_listed = structure.faults_not_listed();
  return layout;
}
