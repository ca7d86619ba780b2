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

#endif  // ZUNDREL_HOST_WINDOWS_PROCESS_COMMAND_LINE_H_
