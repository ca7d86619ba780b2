#ifndef ZUNDREL_SETTINGS_LINE_ENDS_H_
#define ZUNDREL_SETTINGS_LINE_ENDS_H_

#include <string_view>

// The line end tool mode writes after every line.
enum class LineEndChoice { kKeep, kCrLf, kLf };

// The line end of a text kept as it has it: its first line end decides,
// LF when it is a bare LF, else CR LF; a text without one gets CR LF.
// `text` is the program text, before any Ctrl-Z.
std::string_view KeptLineEnd(std::string_view text);

// The bytes written after each line of `text` for the choice.
std::string_view LineEndFor(LineEndChoice choice, std::string_view text);

#endif  // ZUNDREL_SETTINGS_LINE_ENDS_H_
