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
#include "structure/program_structure.h"

// An editor's document laid out by the engine as tool mode lays out a file:
// each line where the program's structure puts it (keywords in any letter
// case), no marker line where the nesting is at fault (the faults are
// listed), a line with neither code nor comment left empty, one column per
// character, a byte-order mark kept before the first line. The
// lines are the document's program lines (DocumentLines::ProgramLine),
// with the classes the document keeps.

// A line that cannot be laid out: program line `line`, for `message`.
struct LayoutFailure {
  size_t line;
  std::string message;
};

struct LayoutResult {
  // The faults of the program's structure the lines show (with
  // `ends_program`, those of the blocks left open after the last), lines
  // counted as the document's; and those past the ones listed.
  std::vector<StructureFault> faults;
  size_t faults_not_listed = 0;
  // Where the lines laid out leave the regions, and the level (the blocks
  // open after them, before those left open at the end are closed).
  LayoutState after;
  // The structure after the lines, for a layout of the lines after them.
  StructureReader structure;
  // Set when a line cannot be laid out; the lines before it are laid out.
  std::optional<LayoutFailure> failure;
};

// Each line laid out: its index and its text in the editor's characters,
// without a line end; the view lasts until the next call.
using LaidOutLine = std::function<void(size_t line, std::string_view text)>;

// Lays out program lines [from, to) from `start` with `indent_width`
// blanks a level (1 to 32767). With `ends_program` the last of them is the
// program's last line: blocks still open after it are faults.
// `row`, when given, gets each line laid out.
// The keywords are set in `keyword_case`. The structure is read from
// `from` on, which must be a line with no block open before it (the
// first, or one NearestLevelZeroLine gives), unless `structure_before`
// gives the structure the lines before `from` leave.
LayoutResult LayOutDocumentLines(const DocumentLines& document, size_t from, size_t to, LayoutState start,
                                 int indent_width, bool ends_program, const LaidOutLine& row,
                                 KeywordCase keyword_case = KeywordCase::kKeep,
                                 const StructureReader* structure_before = nullptr);

// Where each program line starts, as the structure (the blocks open) and
// the regions of the lines before it leave it, found from the classes
// alone (no layout), with whether a $NOPREFIX came before it, for any
// keyword case.
std::vector<LayoutState> LineStarts(const DocumentLines& document);

// The nearest line at or before `line` that starts at level 0: a layout
// from there gives the lines after it as the whole document's layout does.
size_t NearestLevelZeroLine(const std::vector<LayoutState>& starts, size_t line);

#endif  // ZUNDREL_LSP_DOCUMENT_LAYOUT_H_
