#ifndef ZUNDREL_INDENT_MEANING_CHECK_H_
#define ZUNDREL_INDENT_MEANING_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_scan.h"

// The promise every layout keeps, checked on each line before it is put
// out: the laid-out line holds the source line's bytes other than blanks
// and tabs, all of them and in the same order. Where a keyword case was
// asked for, a letter may also differ in case, but only inside a word of
// the keyword table (indent/keyword_case.h), outside strings, and after an
// apostrophe only in a metacommand ($INCLUDE). It looks at the two lines
// alone, not at how the layout cut them, so a fault of the layout cannot
// hide from it. One pass over the bytes, sixteen at a time (eight without
// SSE2), inline here as
// it runs on every line of every front door.
inline bool KeepsMeaning(std::string_view source, std::string_view laid_out, bool keyword_case_asked);

// With a keyword case asked: the slower rule, which reads the words.
bool KeepsMeaningCased(std::string_view source, std::string_view laid_out);

namespace meaning_check {

#if defined(__SSE2__)
// The bytes of p[0..16) that differ from q[0..16), one bit each.
inline unsigned Differing16(const char* p, const char* q) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFu;
}
// The bytes of p[0..16) that are no space, one bit each.
inline unsigned NotSpace16(const char* p) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi8(' ')))) & 0xFFFFu;
}
#endif

// The first byte from p[i] on that is no space, or n. Sixteen bytes at a
// time where the processor has SSE2, else eight; the last sixteen (or
// eight) of p[0..n) once more for what is left, the bytes before i shifted
// out, so that nothing past n is read.
inline size_t FirstNotSpace(const char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (const unsigned mask = NotSpace16(p + i)) return i + static_cast<size_t>(__builtin_ctz(mask));
    if (i >= n) return n;
    const unsigned mask = NotSpace16(p + n - 16) >> (i - (n - 16));
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  constexpr uint64_t kSpaces = byte_scan::kOnes * ' ';
  for (; i + 8 <= n; i += 8)
    if (const uint64_t x = byte_scan::Load(p + i) ^ kSpaces) return i + byte_scan::FirstFlagged(x);
  if (i >= n) return n;
  if (n >= 8) {
    const uint64_t x = (byte_scan::Load(p + n - 8) ^ kSpaces) >> (8 * (i - (n - 8)));
    return x ? i + byte_scan::FirstFlagged(x) : n;
  }
  while (i < n && p[i] == ' ') ++i;
  return i;
}

// The first byte from p[i] on that is no blank or tab, or n (the layout
// writes no tabs, so spaces are looked for in bulk).
inline size_t SkipBlanks(const char* p, size_t i, size_t n) {
  for (;;) {
    i = FirstNotSpace(p, i, n);
    if (i == n || p[i] != '\t') return i;
    ++i;
  }
}

// How many bytes from a and b on are the same, up to n; the tail as the
// last sixteen (or eight) bytes once more, whose first ones are known to
// agree.
inline size_t Agreeing(const char* a, const char* b, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (const unsigned mask = Differing16(a + i, b + i)) return i + static_cast<size_t>(__builtin_ctz(mask));
    if (i >= n) return n;
    const unsigned mask = Differing16(a + n - 16, b + n - 16);
    return mask ? n - 16 + static_cast<size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  for (; i + 8 <= n; i += 8) {
    const uint64_t x = byte_scan::Load(a + i) ^ byte_scan::Load(b + i);
    if (x) return i + byte_scan::FirstFlagged(x);
  }
  if (i < n && n >= 8) {
    const uint64_t x = byte_scan::Load(a + n - 8) ^ byte_scan::Load(b + n - 8);
    return x ? n - 8 + byte_scan::FirstFlagged(x) : n;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The non-blank bytes agree, in order. Most lines differ only in their
// leading blanks: the rest is compared at once; the others (a comment
// moved to the grid) piece by piece, blanks passed over where they differ.
inline bool SameBeyondBlanks(const char* s, size_t n, const char* o, size_t m) {
  size_t i = SkipBlanks(s, 0, n), j = SkipBlanks(o, 0, m);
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
  }
}

}  // namespace meaning_check

inline bool KeepsMeaning(std::string_view source, std::string_view laid_out, bool keyword_case_asked) {
#if defined(ZUNDREL_BENCHMARK_WITHOUT_MEANING_CHECK)
  // The benchmark's build without the check, to measure what it costs.
  if (!keyword_case_asked) return true;
#endif
  if (keyword_case_asked) return KeepsMeaningCased(source, laid_out);
  return meaning_check::SameBeyondBlanks(source.data(), source.size(), laid_out.data(), laid_out.size());
}

// A seam for the tests, to make the layout wrong on purpose and see that
// the check stops it: when set, each laid-out line (not a marker line) is
// handed to it, with its length and the index of its source line among
// the lines laid out, before it is checked. The program never sets it.
using LayoutFaultForTests = void (*)(char* line, size_t& length, size_t index);
extern LayoutFaultForTests g_layout_fault_for_tests;

#endif  // ZUNDREL_INDENT_MEANING_CHECK_H_
