#ifndef ZUNDREL_LSP_UTF8_TEXT_H_
#define ZUNDREL_LSP_UTF8_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

// Reading and writing UTF-8 a character at a time. A byte that does not
// start a well-formed sequence counts as one character of its own, so that
// every byte of a text belongs to exactly one character.

// The character starting at `at`, whose bytes run to the returned end.
struct Utf8Character {
  char32_t code;
  size_t end;
};
Utf8Character NextCharacter(std::string_view text, size_t at);

void AppendUtf8(std::string& out, char32_t code);

#endif  // ZUNDREL_LSP_UTF8_TEXT_H_
