#include "indent/meaning_check.h"

#include <cstring>

#include "base/ascii_case.h"
#include "indent/keyword_case.h"

LayoutFaultForTests g_layout_fault_for_tests = nullptr;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameCharacter(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.'; }

// Whether the name around s[at] (a letter: letters, digits, underscores
// and full stops) is a keyword, alone, with the dollar sign after it (CHR$)
// or with the one before it (a metacommand; a $ there may also end the
// name before, as in INKEY$SUB).
bool InKeyword(const char* s, size_t n, size_t at) {
  size_t begin = at, end = at + 1;
  while (begin > 0 && IsNameCharacter(s[begin - 1])) --begin;
  while (end < n && IsNameCharacter(s[end])) ++end;
  const std::string_view name(s + begin, end - begin);
  if (end < n && s[end] == '$' && IsKeywordInAnyCase(std::string_view(s + begin, end + 1 - begin))) return true;
  if (begin > 0 && s[begin - 1] == '$' && IsKeywordInAnyCase(std::string_view(s + begin - 1, end + 1 - begin)))
    return true;
  return IsKeywordInAnyCase(name);
}

// Whether the name around s[at] is a metacommand: $ and a keyword.
bool InMetacommand(const char* s, size_t n, size_t at) {
  size_t begin = at, end = at + 1;
  while (begin > 0 && IsNameCharacter(s[begin - 1])) --begin;
  while (end < n && IsNameCharacter(s[end])) ++end;
  return begin > 0 && s[begin - 1] == '$' && IsKeywordInAnyCase(std::string_view(s + begin - 1, end + 1 - begin));
}

// With a case asked: the same, but for the case of keyword letters.
bool SameBeyondBlanksAndKeywordCase(const char* s, size_t n, const char* o, size_t m) {
  size_t i = 0, j = 0;
  bool in_string = false;
  bool in_comment = false;
  for (;;) {
    while (i < n && IsBlank(s[i])) ++i;
    while (j < m && IsBlank(o[j])) ++j;
    if (i == n || j == m) return i == n && j == m;
    const char a = s[i], b = o[j];
    if (a != b) {
      if (in_string || !IsLetter(a) || UpperAscii(a) != UpperAscii(b)) return false;
      if (in_comment ? !InMetacommand(s, n, i) : !InKeyword(s, n, i)) return false;
    }
    if (a == '"' && !in_comment) in_string = !in_string;
    if (a == '\'' && !in_string) in_comment = true;
    ++i;
    ++j;
  }
}

}  // namespace

bool KeepsMeaningCased(std::string_view source, std::string_view laid_out) {
  return SameBeyondBlanksAndKeywordCase(source.data(), source.size(), laid_out.data(), laid_out.size());
}
