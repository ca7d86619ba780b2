#ifndef ZUNDREL_TESTS_SUPPORT_LSP_EDITS_H_
#define ZUNDREL_TESTS_SUPPORT_LSP_EDITS_H_

// The client's side of the language server's edits: positions counted
// here, in UTF-16 units or in bytes, and the edits applied to a text.
#include <cstddef>
#include <string>
#include <vector>

#include "support/lsp_client.h"

// The byte offset `units` along `line` (UTF-8), counted in UTF-16 units or
// in bytes.
size_t ByteAt(const std::string& line, size_t units, bool utf8);

struct Line {
  std::string text, end;
};
// The lines of a text with their line ends (CR LF, CR or LF).
std::vector<Line> LinesOf(const std::string& text);

// The byte offset of an LSP position in `text`.
size_t OffsetOf(const std::string& text, const Json& position, bool utf8);

// The text after the edits, which the protocol makes against the text
// before them all: applied from the last.
std::string Applied(std::string text, const Json& edits, bool utf8 = false);

#endif  // ZUNDREL_TESTS_SUPPORT_LSP_EDITS_H_
