#ifndef ZUNDREL_LSP_JSON_TEXT_H_
#define ZUNDREL_LSP_JSON_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/document_text.h"

// Answers written straight as JSON text, without building a document tree
// first: a document's edits and diagnostics can be as large as the
// document.

// `text` as a JSON string: quoted, with ", \ and control characters
// escaped; a byte that starts no well-formed UTF-8 sequence becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
void AppendNumber(std::string& out, size_t n);
// {"line":L,"character":C} and {"start":...,"end":...}.
void AppendPosition(std::string& out, TextPosition at);
void AppendRange(std::string& out, TextPosition from, TextPosition to);
// A TextEdit: {"range":...,"newText":"..."}; `text` in pieces, as a line
// and its line end.
void AppendEdit(std::string& out, TextPosition from, TextPosition to, std::string_view text,
                std::string_view more = {});
// The same with `blanks` blanks before the text.
void AppendBlanksEdit(std::string& out, TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more = {});
// The bytes AppendBlanksEdit appends, counted without writing them.
size_t BlanksEditSize(TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more = {});
// The most bytes an edit with `blanks` blanks and `text_bytes` bytes of
// text (the line's and its line end) can take: each byte escaped at its
// longest.
size_t MostBlanksEditSize(size_t blanks, size_t text_bytes);
// AppendBlanksEdit into `out`, which has room for MostBlanksEditSize:
// what a large answer's edits are written with, a buffer at a time. Gives
// the end of the bytes written.
char* WriteBlanksEdit(char* out, TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more = {});

#endif  // ZUNDREL_LSP_JSON_TEXT_H_
