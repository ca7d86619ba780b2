#ifndef ZUNDREL_LSP_DOCUMENT_LAYOUT_H_
#define ZUNDREL_LSP_DOCUMENT_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indent/layout_state.h"
#include "indent/line_layout.h"
#include "lsp/document_lines.h"

// An editor's document laid out by the engine as tool mode lays out a file:
// no marker line where the nesting breaks (the break is listed), a line
// with neither code nor comment left empty, one column per character. The
// lines are the document's program lines (DocumentLines::ProgramLine),
// with the classes the document keeps.

// A line that cannot be laid out: program line `line`, for `message`.
struct LayoutFailure {
  size_t line;
  std::string message;
};

struct LayoutResult {
  // Where the nesting breaks: after line `break.line`.
  std::vector<NestingBreak> breaks;
  // Where the lines laid out leave the level and the regions.
  LayoutState after;
  // Set when a line cannot be laid out; the lines before it are laid out.
  std::optional<LayoutFailure> failure;
};

// Each line laid out: its index and its text in the editor's characters,
// without a line end; the view lasts until the next call.
using LaidOutLine = std::function<void(size_t line, std::string_view text)>;

// Lays out program lines [from, to) from `start` with `indent_width`
// blanks a level (1 to 32767). With `ends_program` the last of them is the
// program's last line: blocks still open after it break the nesting.
// `row`, when given, gets each line laid out.
// The keywords are set in `keyword_case`.
LayoutResult LayOutDocumentLines(const DocumentLines& document, size_t from, size_t to, LayoutState start,
                                 int indent_width, bool ends_program, const LaidOutLine& row,
                                 KeywordCase keyword_case = KeywordCase::kKeep);

// Where each program line starts, as the nesting and the regions of the
// lines before it leave it, found from the classes alone (no layout), with
// whether a $NOPREFIX came before it, for any keyword case.
std::vector<LayoutState> LineStarts(const DocumentLines& document);

// The nearest line at or before `line` that starts at level 0: a layout
// from there gives the lines after it as the whole document's layout does.
size_t NearestLevelZeroLine(const std::vector<LayoutState>& starts, size_t line);

#endif  // ZUNDREL_LSP_DOCUMENT_LAYOUT_H_
