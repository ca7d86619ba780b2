#ifndef ZUNDREL_LSP_DOCUMENT_TEXT_H_
#define ZUNDREL_LSP_DOCUMENT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/position_encoding.h"

// An editor's document as the server holds it: its whole text in UTF-8,
// split into lines as the protocol counts them (a line ends at CR LF, LF or
// CR).

// Line k of a text: its characters are [begin, end), its line end
// [end, next). The last line has no line end; after a final line end it is
// empty.
struct LineSpan {
  size_t begin, end, next;
};
std::vector<LineSpan> SplitLines(std::string_view text);

// A place in the text: a line from 0 and a count of units along it.
struct TextPosition {
  size_t line;
  size_t character;
};

// The byte offset of `at` in the text. A line past the last gives the end of
// the text; a character past the line's end gives the end of the line.
size_t OffsetOf(std::string_view text, const std::vector<LineSpan>& lines, TextPosition at,
                PositionEncoding encoding);

// Replaces the text between two positions (the end not before the start;
// when it is, the two are taken the other way round).
void ReplaceRange(std::string& text, TextPosition from, TextPosition to,
                  std::string_view replacement, PositionEncoding encoding);

#endif  // ZUNDREL_LSP_DOCUMENT_TEXT_H_
