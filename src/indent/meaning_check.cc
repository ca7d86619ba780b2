#include "indent/meaning_check.h"

#include <cstring>

#include "base/ascii_case.h"
#include "base/byte_scan.h"
#include "indent/keyword_case.h"

LayoutFaultForTests g_layout_fault_for_tests = nullptr;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordCharacter(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '$';
}

// How many bytes from a and b on are the same, up to n.
size_t Agreeing(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t x = byte_scan::Load(a + i) ^ byte_scan::Load(b + i);
    if (x) return i + static_cast<size_t>(std::countr_zero(x) / 8);
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Without a case asked: the non-blank bytes agree, in order.
bool SameBeyondBlanks(const char* s, size_t n, const char* o, size_t m) {
  size_t i = 0, j = 0;
  for (;;) {
    const size_t same = Agreeing(s + i, o + j, n - i < m - j ? n - i : m - j);
    i += same;
    j += same;
    const size_t i0 = i, j0 = j;
    while (i < n && IsBlank(s[i])) ++i;
    while (j < m && IsBlank(o[j])) ++j;
    if (i == n || j == m) return i == n && j == m;
    if (i == i0 && j == j0) return false;  // two bytes differ, neither a blank
  }
}

// The word of the source around s[at] (a letter), with a dollar sign
// before or after it, for the keyword table.
std::string_view WordAround(const char* s, size_t n, size_t at) {
  size_t begin = at, end = at + 1;
  while (begin > 0 && IsWordCharacter(s[begin - 1]) && s[begin] != '$') --begin;
  while (end < n && IsWordCharacter(s[end]) && s[end - 1] != '$') ++end;
  return std::string_view(s + begin, end - begin);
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
      const std::string_view word = WordAround(s, n, i);
      if (in_comment && word.front() != '$') return false;
      if (!IsKeywordInAnyCase(word)) return false;
    }
    if (a == '"' && !in_comment) in_string = !in_string;
    if (a == '\'' && !in_string) in_comment = true;
    ++i;
    ++j;
  }
}

}  // namespace

bool KeepsMeaning(std::string_view source, std::string_view laid_out, bool keyword_case_asked) {
  if (keyword_case_asked)
    return SameBeyondBlanksAndKeywordCase(source.data(), source.size(), laid_out.data(), laid_out.size());
  return SameBeyondBlanks(source.data(), source.size(), laid_out.data(), laid_out.size());
}
