#include "host/windows/process_command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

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

std::vector<CommandLineWord> SplitCommandLine(const std::wstring& line) {
  size_t at = 0;
  // The program's name: up to the next quote when it begins with one,
  // else up to a blank; no escapes.
  if (at < line.size() && line[at] == L'"') {
    const size_t end = line.find(L'"', at + 1);
    at = end == std::wstring::npos ? line.size() : end + 1;
  }
  while (at < line.size() && line[at] != L' ' && line[at] != L'\t') ++at;
  std::vector<CommandLineWord> words;
  for (;;) {
    while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
    if (at >= line.size()) break;
    CommandLineWord word;
    size_t backslashes = 0;
    int quotes = 0;  // 1 inside quotes
    while (at < line.size()) {
      const wchar_t c = line[at];
      if ((c == L' ' || c == L'\t') && quotes == 0) break;
      if (c == L'\\') {
        word.text += c;
        ++backslashes;
        ++at;
        continue;
      }
      if (c == L'"') {
        // 2n backslashes and a quote: n backslashes, and the quote opens
        // or closes; 2n+1: n backslashes and a quote.
        word.text.resize(word.text.size() - backslashes / 2);
        if (backslashes % 2 == 1) {
          word.text.back() = L'"';
        } else {
          ++quotes;
        }
        backslashes = 0;
        ++at;
        // A run of quotes: every third one is a quote of the word.
        while (at < line.size() && line[at] == L'"') {
          if (++quotes == 3) {
            word.text += L'"';
            quotes = 0;
          }
          ++at;
        }
        if (quotes == 2) quotes = 0;
        continue;
      }
      backslashes = 0;
      if ((c == L'*' || c == L'?') && quotes == 0) word.wildcard = true;
      word.text += c;
      ++at;
    }
    words.push_back(std::move(word));
  }
  return words;
}

namespace {

wchar_t Upper(wchar_t c) {
  wchar_t one[2] = {c, 0};
  CharUpperBuffW(one, 1);
  return one[0];
}

// "*" and "?" over a whole name, letter case ignored; "*.*" is every name,
// as the C runtime takes it.
bool Matches(const std::wstring& pattern, const std::wstring& name) {
  if (pattern == L"*.*") return true;
  size_t p = 0, n = 0, star = std::wstring::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      mark = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::vector<CommandLineWord>& words) {
  std::vector<std::string> out;
  for (const CommandLineWord& word : words) {
    const size_t cut = word.text.find_last_of(L"\\/:");
    const std::wstring folder = cut == std::wstring::npos ? L"" : word.text.substr(0, cut + 1);
    const std::wstring pattern = word.text.substr(folder.size());
    std::vector<std::wstring> names;
    // Only the last part may hold the wildcards.
    if (word.wildcard && folder.find_first_of(L"*?") == std::wstring::npos) {
      WIN32_FIND_DATAW entry;
      HANDLE find = FindFirstFileExW(word.text.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                     nullptr, 0);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          const std::wstring name = entry.cFileName;
          // Windows matches short names too ("*.bas" finds x.basic by
          // X~1.BAS): only the names themselves count.
          if (name != L"." && name != L".." && Matches(pattern, name)) names.push_back(folder + name);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
      }
    }
    if (names.empty()) {
      out.push_back(Utf8FromWide(word.text));
      continue;
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
      const int order = CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                             static_cast<int>(b.size()), TRUE);
      return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
    });
    for (const std::wstring& name : names) out.push_back(Utf8FromWide(name));
  }
  return out;
}
