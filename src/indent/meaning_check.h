#ifndef ZUNDREL_INDENT_MEANING_CHECK_H_
#define ZUNDREL_INDENT_MEANING_CHECK_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The promise every layout keeps, checked on each line before it is put
// out: the laid-out line holds the source line's bytes other than blanks
// and tabs, all of them and in the same order. Where a keyword case was
// asked for, a letter may also differ in case, but only inside a word of
// the keyword table (indent/keyword_case.h), outside strings, and after an
// apostrophe only in a metacommand ($INCLUDE). It looks at the two lines
// alone, not at how the layout cut them, so a fault of the layout cannot
// hide from it. Inline here, as it runs on every line of every front door
// while the line's bytes are in the cache: most lines are only given other
// leading blanks, and for them it costs a few compares of 16 bytes at a
// time (SSE2, on every x86-64; elsewhere the same masks made a byte at a
// time), without a byte read past either line; only the other lines (a
// comment moved to the grid, trailing blanks dropped) go through the rule
// itself, run by run.
inline bool KeepsMeaning(std::string_view source, std::string_view laid_out, bool keyword_case_asked);

// With a keyword case asked: the slower rule, which reads the words.
bool KeepsMeaningCased(std::string_view source, std::string_view laid_out);

namespace meaning_check {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Masks over a few bytes, nothing read past them: bit k set where p[k] is
// a blank (16, 8 or 4 bytes), and whether two runs of 16 or 32 bytes
// differ.
#if defined(__SSE2__)
inline unsigned BlankBits(__m128i x) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')))));
}
inline unsigned BlankMask16(const char* p) { return BlankBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
inline unsigned BlankMask8(const char* p) {
  return BlankBits(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))) & 0xFFu;
}
inline unsigned BlankMask4(const char* p) {
  int word;
  std::memcpy(&word, p, 4);
  return BlankBits(_mm_cvtsi32_si128(word)) & 0xFu;
}
inline __m128i Equal16(const char* a, const char* b) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
}
// Bit k set where a[k] and b[k] differ.
inline unsigned DiffMask16(const char* a, const char* b) {
  return static_cast<unsigned>(_mm_movemask_epi8(Equal16(a, b))) ^ 0xFFFFu;
}
// Whether a[0..16) and b[0..16), or a[x..x+16) and b[x..x+16), differ.
inline bool Differ16Twice(const char* a, const char* b, size_t x) {
  return _mm_movemask_epi8(_mm_and_si128(Equal16(a, b), Equal16(a + x, b + x))) != 0xFFFF;
}
#else
inline unsigned BlankMaskOf(const char* p, int bytes) {
  unsigned mask = 0;
  for (int k = 0; k < bytes; ++k) mask |= static_cast<unsigned>(IsBlank(p[k])) << k;
  return mask;
}
inline unsigned BlankMask16(const char* p) { return BlankMaskOf(p, 16); }
inline unsigned BlankMask8(const char* p) { return BlankMaskOf(p, 8); }
inline unsigned BlankMask4(const char* p) { return BlankMaskOf(p, 4); }
inline unsigned DiffMask16(const char* a, const char* b) {
  const uint64_t low = byte_scan::Load(a) ^ byte_scan::Load(b), high = byte_scan::Load(a + 8) ^ byte_scan::Load(b + 8);
  unsigned mask = 0;
  for (int k = 0; k < 8; ++k) {
    mask |= static_cast<unsigned>(((low >> (8 * k)) & 0xFF) != 0) << k;
    mask |= static_cast<unsigned>(((high >> (8 * k)) & 0xFF) != 0) << (k + 8);
  }
  return mask;
}
inline bool Differ16Twice(const char* a, const char* b, size_t x) {
  return (byte_scan::Load(a) ^ byte_scan::Load(b)) | (byte_scan::Load(a + 8) ^ byte_scan::Load(b + 8)) |
         (byte_scan::Load(a + x) ^ byte_scan::Load(b + x)) | (byte_scan::Load(a + x + 8) ^ byte_scan::Load(b + x + 8));
}
#endif

inline size_t LowestBit(unsigned mask) {
#if defined(__GNUC__)
  return static_cast<size_t>(__builtin_ctz(mask));
#else
  return static_cast<size_t>(std::countr_zero(mask));
#endif
}

inline uint32_t Load4(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// Whether a[0..n) and b[0..n) hold the same bytes. A run that does not
// fill whole blocks ends with one more block that overlaps the one before.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 32) {
    size_t i = 0;
    for (; i + 32 < n; i += 32)
      if (Differ16Twice(a + i, b + i, 16)) return false;
    return !Differ16Twice(a + n - 32, b + n - 32, 16);
  }
  if (n >= 16) return !Differ16Twice(a, b, n - 16);
  if (n >= 8)
    return ((byte_scan::Load(a) ^ byte_scan::Load(b)) | (byte_scan::Load(a + n - 8) ^ byte_scan::Load(b + n - 8))) == 0;
  if (n >= 4) return ((Load4(a) ^ Load4(b)) | (Load4(a + n - 4) ^ Load4(b + n - 4))) == 0;
  // 0 to 3 bytes: the first, the middle and the last cover them all.
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// The first byte from p[i] on that is no blank, or n. The last block of
// p[0..n) once more for what is left, the bytes before i shifted out.
inline size_t SkipBlanks(const char* p, size_t i, size_t n) {
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (const unsigned other = BlankMask16(p + i) ^ 0xFFFFu) return i + LowestBit(other);
    if (i >= n) return n;
    const unsigned other = (BlankMask16(p + n - 16) ^ 0xFFFFu) >> (i - (n - 16));
    return other ? i + LowestBit(other) : n;
  }
  if (n >= 8 && i < 8) {
    if (const unsigned other = (BlankMask8(p) ^ 0xFFu) >> i) return i + LowestBit(other);
    i = 8;
  }
  if (n >= 8) {
    const unsigned other = (BlankMask8(p + n - 8) ^ 0xFFu) >> (i - (n - 8));
    return other ? i + LowestBit(other) : n;
  }
  if (n >= 4) {
    if (i < 4) {
      if (const unsigned other = (BlankMask4(p) ^ 0xFu) >> i) return i + LowestBit(other);
      i = 4;
    }
    const unsigned other = (BlankMask4(p + n - 4) ^ 0xFu) >> (i - (n - 4));
    return other ? i + LowestBit(other) : n;
  }
  while (i < n && IsBlank(p[i])) ++i;
  return i;
}

// The first byte of p[0..n) that is no blank, or n: most lines begin
// with their first non-blank, or have it in their first 16 bytes.
inline size_t Lead(const char* p, size_t n) {
  if (n >= 16) {
    if (const unsigned other = BlankMask16(p) ^ 0xFFFFu) return LowestBit(other);
    return SkipBlanks(p, 16, n);
  }
  return SkipBlanks(p, 0, n);
}

// Whether p[0..d) are all blanks, in a line of len >= d bytes: one
// block of the line's first bytes where the line is long enough to hold
// it, as the run is mostly a few blanks.
inline bool BlankHead(const char* p, size_t d, size_t len) {
  if (d == 0) return true;
  if (d > 16) return SkipBlanks(p, 0, d) == d;
  const unsigned want = (2u << (d - 1)) - 1;  // bits 0 to d - 1
  if (len >= 16) return (BlankMask16(p) & want) == want;
  if (d <= 8 && len >= 8) return (BlankMask8(p) & want) == want;
  if (d <= 4 && len >= 4) return (BlankMask4(p) & want) == want;
  return SkipBlanks(p, 0, d) == d;
}

// The rule itself, for any two lines: the non-blank bytes agree, in order.
// From s[i] and o[j] on, their first non-blanks: the runs where both
// agree compared at once, blanks passed over where they differ.
bool SameBeyondBlanksFrom(const char* s, size_t n, const char* o, size_t m, size_t i, size_t j);

}  // namespace meaning_check

inline bool KeepsMeaning(std::string_view source, std::string_view laid_out, bool keyword_case_asked) {
#if defined(ZUNDREL_BENCHMARK_WITHOUT_MEANING_CHECK)
  // The benchmark's build without the check, to measure what it costs.
  if (!keyword_case_asked) return true;
#endif
  using meaning_check::BlankHead;
  using meaning_check::Lead;
  using meaning_check::SameBytes;
  const char* const s = source.data();
  const char* const o = laid_out.data();
  const size_t n = source.size(), m = laid_out.size();
  // Most lines are only given other leading blanks, and most of those
  // already began with blanks: then the shorter line is the end of the
  // longer, and what the longer has before it is blanks. Two compares of
  // fixed places, without looking for where either line's text begins.
  if (n <= m ? BlankHead(o, m - n, m) && SameBytes(s, o + (m - n), n)
             : BlankHead(s, n - m, n) && SameBytes(s + (n - m), o, m))
    return true;
  // Else, where the source's leading blanks held a tab: from each line's
  // first non-blank on, the same bytes in both keep the meaning under
  // either rule. The rest (a comment moved to the grid, trailing blanks
  // dropped, keywords cased) goes through the rule itself.
  const size_t i = n == 0 || !meaning_check::IsBlank(s[0]) ? 0 : Lead(s, n);
  const size_t j = Lead(o, m);
  if (n - i == m - j && SameBytes(s + i, o + j, n - i)) return true;
  if (keyword_case_asked) return KeepsMeaningCased(source, laid_out);
  return meaning_check::SameBeyondBlanksFrom(s, n, o, m, i, j);
}

// A seam for the tests, to make the layout wrong on purpose and see that
// the check stops it: when set, each laid-out line (not a marker line) is
// handed to it, with its length and the index of its source line among
// the lines laid out, before it is checked. The program never sets it.
using LayoutFaultForTests = void (*)(char* line, size_t& length, size_t index);
extern LayoutFaultForTests g_layout_fault_for_tests;

#endif  // ZUNDREL_INDENT_MEANING_CHECK_H_
