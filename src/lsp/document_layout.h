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

// The faults of the whole program's structure, as LayOutDocumentLines of
// all its lines (ending the program) finds them, when no line can fail to
// be laid out with `indent_width` blanks a level: then nothing needs to be
// laid out to know them. Nothing when a line might fail (a line too long,
// or one that stands so deep that it might pass 32767 characters).
std::optional<LayoutResult> FaultsWithoutLayout(const DocumentLines& document, int indent_width);

// Where each program line starts (the level and the regions the lines
// before it leave), kept for an open document: read only as far as asked,
// and after a change kept for the lines before it, so that a request near
// the top of a large document reads nothing below it.
class KeptLineStarts {
 public:
  // The document's lines from `first_changed` on are no longer known.
  void Changed(size_t first_changed);
  // The nearest line at or before `line` that starts at level 0: a layout
  // from there gives the lines after it as the whole document's layout does.
  size_t NearestLevelZeroLine(const DocumentLines& document, size_t line);
  // Where that line starts (after NearestLevelZeroLine gave it).
  const LayoutState& At(size_t line) const { return starts_[line]; }

 private:
  void ReadUpTo(const DocumentLines& document, size_t line);
  std::vector<LayoutState> starts_;
  size_t valid_ = 0;  // starts_[0, valid_) are known
};

#endif  // ZUNDREL_LSP_DOCUMENT_LAYOUT_H_
