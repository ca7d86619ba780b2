#ifndef ZUNDREL_DRIVER_COMMAND_LINE_H_
#define ZUNDREL_DRIVER_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
  // The file word without its extension; may carry a directory.
  std::string base_name;
  int16_t indent_width = 4;
  bool print = false;
};

// True when the switch ("/H" or "/P") stands in the tail. The file word is
// not searched, since "/" also separates directories on this host, unless
// the file word is the switch itself.
bool HasSwitch(const std::string& tail, const std::string& name);

// Builds the options from the command tail. RunError 6 when the
// indentation word is out of range.
RunOptions ParseCommandLine(const std::string& tail);

// The base name of the file word as it was typed, before the tail is
// upper-cased, from the command line's words joined.
std::string TypedBaseName(const std::string& arguments);

// The base name of a file word: cut at the last "." of its last component.
std::string BaseNameOf(const std::string& file_word);

// A word of warning for a DOS command line (the words after the program
// name, the file word first) where a word after the file word begins with
// "--": the DOS rules read it as they always have (the indentation, or
// nothing), so the tool-mode option it looks like does not apply. Empty
// when there is no such word. The run itself changes in nothing.
std::string DashedWordWarning(const std::vector<std::string>& words);

#endif  // ZUNDREL_DRIVER_COMMAND_LINE_H_
