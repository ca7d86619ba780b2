#ifndef ZUNDREL_LSP_DOCUMENT_LAYOUT_H_
#define ZUNDREL_LSP_DOCUMENT_LAYOUT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indent/line_layout.h"
#include "structure/program_structure.h"

// An editor's document laid out by the engine as tool mode lays out a file:
// each line where the program's structure puts it (keywords in any letter
// case), no marker line where the nesting is at fault (the faults are
// listed), a line with neither code nor comment left empty, one column per
// character, a byte-order mark kept before the first line.

// The program's lines of a document's text, each without its line end: the
// lines as the protocol counts them, but not the empty one after a final
// line end, and none from the first Ctrl-Z on (the part of its line before
// it is the last line; everything from it on is kept as it is).
std::vector<std::string_view> ProgramLines(std::string_view text);

// A line that cannot be laid out: lines[line], for `message`.
struct LayoutFailure {
  size_t line;
  std::string message;
};

struct DocumentLayout {
  // Each line laid out, in the editor's characters, without a line end.
  std::vector<std::string> lines;
  // The program's structure: its blocks (for symbols and folding) and the
  // faults of their nesting, lines counted as in `lines`.
  std::vector<Block> blocks;
  std::vector<StructureFault> faults;
  size_t faults_not_listed = 0;
  // The blocks open after the last line laid out (before those left open
  // are closed at the program's end).
  int level = 0;
  // Set when a line cannot be laid out; `lines` then holds those before it.
  std::optional<LayoutFailure> failure;
};

// Lays out `lines` from level 0 with `indent_width` blanks a level (1 to
// 32767). With `ends_program` the last of them is the program's last line:
// blocks still open after it break the nesting.
DocumentLayout LayOutDocument(const std::vector<std::string_view>& lines, int indent_width,
                              bool ends_program = true);

#endif  // ZUNDREL_LSP_DOCUMENT_LAYOUT_H_
