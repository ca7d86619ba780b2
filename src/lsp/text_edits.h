#ifndef ZUNDREL_LSP_TEXT_EDITS_H_
#define ZUNDREL_LSP_TEXT_EDITS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document_text.h"
#include "lsp/position_encoding.h"

// The edits that turn a document into its layout, one per line that
// changes, so that an editor keeps its cursor and its undo history.
struct TextEdit {
  TextPosition from, to;
  std::string text;
};

// The edits for the program lines first to last (indexes into `laid_out`,
// which holds the layout of the document's program lines) whose text
// changes. Line ends are kept, and a last line without one gets the
// document's first line end (LF when it has none), as a file's last line
// does in tool mode.
std::vector<TextEdit> LineEdits(std::string_view text, const std::vector<std::string>& laid_out,
                                size_t first, size_t last, PositionEncoding encoding);

#endif  // ZUNDREL_LSP_TEXT_EDITS_H_
