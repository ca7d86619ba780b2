#include "host/windows/process_command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "host/windows/wide_text.h"

std::wstring QuoteArgument(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Before the closing quote they must be doubled too.
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring BuildCommandLine(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) line += L' ';
    line += QuoteArgument(words[i]);
  }
  return line;
}

std::vector<std::string> CommandLineWords() {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return words;
  for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(argv[i]));
  LocalFree(argv);
  return words;
}
