#ifndef ZUNDREL_LSP_PROGRAM_INDEX_H_
#define ZUNDREL_LSP_PROGRAM_INDEX_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document_lines.h"
#include "lsp/program_names.h"
#include "structure/program_structure.h"

// What the editor's outline, folding and jumps are made of, read from a
// document's lines: the names of each line's code (program_names.h), the
// files its comments include, and its blocks (the program's structure).

// Where a line's code or comment stands in its text: bytes [begin, end).
struct TextSpan {
  size_t begin = 0, end = 0;
};
TextSpan CodeSpan(const DocumentLines& lines, size_t line);
TextSpan CommentSpan(const DocumentLines& lines, size_t line);

// Every name of the program's lines, in order.
void ForEachName(const DocumentLines& lines, const std::function<void(size_t line, const NameOnLine&)>& visit);
// The names of one line (a TYPE open before it is not known: its fields
// are not told apart from other words).
std::vector<NameOnLine> NamesAt(const DocumentLines& lines, size_t line);

// An `'$INCLUDE: 'file'` line: the name as written and where it stands.
struct IncludeLine {
  size_t line;
  std::string name;
  size_t begin, end;  // bytes of the line
};
std::vector<IncludeLine> IncludesOf(const DocumentLines& lines);

// The blocks of the program, by kind, with their first and last lines.
std::vector<Block> BlocksOf(const DocumentLines& lines);

// Runs of at least three comment lines (lines with a comment and no code):
// their first and last lines.
struct LineRun {
  size_t first, last;
};
std::vector<LineRun> CommentRuns(const DocumentLines& lines);
// The regions kept as written, from their ' zundrel: off line to their
// ' zundrel: on line or the last line.
std::vector<LineRun> KeptRegions(const DocumentLines& lines);

#endif  // ZUNDREL_LSP_PROGRAM_INDEX_H_
