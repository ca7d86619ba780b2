#include "indent/meaning_check.h"

#include <cstring>

#include "base/ascii_case.h"
#include "indent/keyword_case.h"

LayoutFaultForTests g_layout_fault_for_tests = nullptr;

namespace {

using meaning_check::IsBlank;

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

// How many bytes from a and b on are the same, up to n.
size_t Agreeing(const char* a, const char* b, size_t n) {
  using meaning_check::DiffMask16;
  using meaning_check::LowestBit;
  size_t i = 0;
  for (; i + 16 <= n; i += 16)
    if (const unsigned differ = DiffMask16(a + i, b + i)) return i + LowestBit(differ);
  if (i == n) return n;
  if (n >= 16) {
    // The last block once more, whose first bytes are known to agree.
    const unsigned differ = DiffMask16(a + n - 16, b + n - 16) >> (i - (n - 16));
    return differ ? i + LowestBit(differ) : n;
  }
  if (n >= 8) {
    // Eight bytes, then the last eight.
    if (const uint64_t x = byte_scan::Load(a) ^ byte_scan::Load(b)) return byte_scan::FirstFlagged(x);
    const uint64_t x = byte_scan::Load(a + n - 8) ^ byte_scan::Load(b + n - 8);
    return x ? n - 8 + byte_scan::FirstFlagged(x) : n;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

bool meaning_check::SameBeyondBlanksFrom(const char* s, size_t n, const char* o, size_t m, size_t i, size_t j) {
  for (;;) {
    const size_t left = n - i < m - j ? n - i : m - j;
    const size_t same = Agreeing(s + i, o + j, left);
    if (same == left && n - i == m - j) return true;
    i += same;
    j += same;
    const size_t i0 = i, j0 = j;
    i = SkipBlanks(s, i, n);
    j = SkipBlanks(o, j, m);
    if (i == n || j == m) return i == n && j == m;
    if (i == i0 && j == j0) return false;  // two bytes differ, neither a blank
    // A comment moved to the grid: the rest is the same in both.
    if (n - i == m - j && SameBytes(s + i, o + j, n - i)) return true;
  }
}

bool KeepsMeaningCased(std::string_view source, std::string_view laid_out) {
  return SameBeyondBlanksAndKeywordCase(source.data(), source.size(), laid_out.data(), laid_out.size());
}
