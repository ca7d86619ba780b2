#ifndef ZUNDREL_HOST_WINDOWS_PROCESS_COMMAND_LINE_H_
#define ZUNDREL_HOST_WINDOWS_PROCESS_COMMAND_LINE_H_

#include <string>
#include <vector>

// The command line that hands a new process exactly these words: Windows
// passes one string, which the program's runtime splits again. Each word
// is quoted where it holds blanks, tabs or quotes (or is empty), with the
// backslashes before a quote doubled, so that CommandLineToArgvW and the C
// runtimes give the words back unchanged.
std::wstring QuoteArgument(const std::wstring& word);
std::wstring BuildCommandLine(const std::vector<std::wstring>& words);

// The words after the program name on this process's command line, split
// as the C runtime splits them, in UTF-8.
std::vector<std::string> CommandLineWords();

// A word of a command line, and whether it holds "*" or "?" outside quotes.
struct CommandLineWord {
  std::wstring text;
  bool wildcard = false;
};

// The words of a command line after the program's name, split as
// CommandLineToArgvW and the C runtime split them.
std::vector<CommandLineWord> SplitCommandLine(const std::wstring& line);

// The words, each that holds a wildcard outside quotes replaced by the
// names of its folder that its last part matches ("*" any run, "?" one
// character, letter case ignored), in sorted order, as the C runtime's
// setargv expands them for a Windows program; a word that matches nothing
// stays as it is. In UTF-8.
std::vector<std::string> ExpandWildcards(const std::vector<CommandLineWord>& words);

#endif  // ZUNDREL_HOST_WINDOWS_PROCESS_COMMAND_LINE_H_
