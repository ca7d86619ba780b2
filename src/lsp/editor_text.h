#ifndef ZUNDREL_LSP_EDITOR_TEXT_H_
#define ZUNDREL_LSP_EDITOR_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

// An editor's line of Unicode text as the engine lays out bytes: one byte
// for each character, so that every character takes one column. A
// character of code page 437 becomes its byte there, so that a line with
// box-drawing characters is laid out as the same line in code page 437
// would be; any other character becomes a stand-in byte that the layout
// rules treat as an ordinary character.

// The engine's bytes for a line (UTF-8, without its line end).
std::string EngineBytesOf(std::string_view line);

// The editor's text of `laid_out`, the engine's layout of EngineBytesOf
// (`line`): the layout only adds and removes blanks and tabs, so each other
// byte is the next character of `line` that is no blank or tab, given back
// as it was, or an ASCII letter of it in another case (a keyword cased).
// Nothing when `laid_out` is no such layout.
std::optional<std::string> EditorTextOf(std::string_view laid_out, std::string_view line);

#endif  // ZUNDREL_LSP_EDITOR_TEXT_H_
