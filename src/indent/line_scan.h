#ifndef ZUNDREL_INDENT_LINE_SCAN_H_
#define ZUNDREL_INDENT_LINE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "indent/line_splitter.h"
#include "indent/name_characters.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(ZUNDREL_SCALAR_SCAN)
#define ZUNDREL_LINE_SCAN_SSE2 1
#include <immintrin.h>
// The Windows toolchain does not keep the stack aligned for 32-byte
// values, so its builds stay with SSE2.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define ZUNDREL_LINE_SCAN_AVX2 1
#endif
#endif

// The line splitter's look at a line (SplitCodeAndComment), inline so that
// the classifier, which runs it on every line of a program, makes no call
// for it.
//
// A line of up to 64 bytes, most lines of a program, is read into
// four bit masks, bit k for byte k: the bytes where the comment search has
// something to decide (double quotes, apostrophes, and the R that may begin
// REM), the double quotes, the spaces, and the blanks (spaces and tabs).
// The comment's start, the code's ends and the first word's end are then
// found from the masks with a few bit operations, whatever the line holds.
// The masks are made sixteen bytes at a time with SSE2 (every x86-64), or
// 32 with AVX2 (and BMI1 and BMI2) where the processor has them (chosen at
// run time by the caller), the last window overlapping the one before it,
// and nothing is read outside the line. A longer line is read the same
// way 64 bytes at a time for its comment, and its first 64 for the rest.
// Without SSE2, a byte at a time.

namespace line_scan {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the letters REM at `i` are the keyword: after nothing, a blank
// or a colon, and before nothing or a character that cannot continue a
// name.
inline bool RemStandsAlone(const char* s, size_t n, size_t i) {
  const bool starts = i == 0 || IsBlank(s[i - 1]) || s[i - 1] == ':';
  return starts && (i + 3 == n || !ContinuesNameAfterRem(s[i + 3]));
}

// Whether the R (or r) at `i` begins the keyword REM.
template <bool kAnyCase>
inline bool IsRemAt(const char* s, size_t n, size_t i) {
  if (i + 2 >= n) return false;
  const bool letters = kAnyCase ? (s[i + 1] | 0x20) == 'e' && (s[i + 2] | 0x20) == 'm'
                                : s[i + 1] == 'E' && s[i + 2] == 'M';
  return letters && RemStandsAlone(s, n, i);
}

// The parts of a line from its start and the places found in it.
inline void SetParts(const char* s, size_t begin, size_t end, size_t word, size_t comment, size_t comment_end,
                     size_t n, LineParts& parts) {
  parts.code = std::string_view(s + begin, end - begin);
  parts.first_word = std::string_view(s + begin, word - begin);
  parts.comment = comment < n ? std::string_view(s + comment, comment_end - comment) : std::string_view();
}

// A byte at a time: the rules as they read.
template <bool kAnyCase>
inline void SplitBytes(const char* s, size_t n, LineParts& parts) {
  size_t comment = n;
  bool in_string = false;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == '"') {
      in_string = !in_string;
    } else if (!in_string && (c == '\'' || ((kAnyCase ? (c | 0x20) == 'r' : c == 'R') && IsRemAt<kAnyCase>(s, n, i)))) {
      comment = i;
      break;
    }
  }
  size_t begin = 0;
  while (begin < comment && IsBlank(s[begin])) ++begin;
  size_t end = comment;
  while (end > begin && IsBlank(s[end - 1])) --end;
  size_t word = begin;
  while (word < end && s[word] != ' ') ++word;
  size_t comment_end = n;
  while (comment_end > comment && IsBlank(s[comment_end - 1])) --comment_end;
  SetParts(s, begin, end, word, comment, comment_end, n, parts);
}

// What the masks hold for a line of up to 64 bytes: bit k for byte k, none
// past the line's end.
struct LineMasks {
  uint64_t candidates = 0;  // double quotes, apostrophes, R (or r with kAnyCase)
  uint64_t quotes = 0;
  uint64_t spaces = 0;
  uint64_t blanks = 0;  // spaces and tabs
};

inline unsigned LowestBit(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
// One past the highest bit set.
inline unsigned AfterHighestBit(uint64_t mask) { return 64u - static_cast<unsigned>(__builtin_clzll(mask)); }

// The comment's start: the first apostrophe or REM outside strings, read
// left to right, a string not closed running to the line's end. Looked for
// in the masks of 64 bytes at a time.
template <bool kAnyCase>
struct CommentSearch {
  const char* s;
  size_t n;
  size_t comment;  // n until found
  bool in_string = false;

  // The masks of the bytes from `at` on, of which those before `seen` are
  // looked at (a last chunk overlaps the one before it); true when the
  // comment is found.
  bool Chunk(const LineMasks& m, size_t at, size_t seen) {
    uint64_t look = (in_string ? m.quotes : m.candidates) & (~uint64_t{0} << (seen - at));
    while (look) {
      const unsigned k = LowestBit(look);
      if (in_string) {
        in_string = false;
        look = m.candidates & (~uint64_t{1} << k);
      } else if (m.quotes >> k & 1) {
        in_string = true;
        look = m.quotes & (~uint64_t{1} << k);
      } else if (s[at + k] == '\'' || IsRemAt<kAnyCase>(s, n, at + k)) {
        comment = at + k;
        return true;
      } else {
        look &= look - 1;
      }
    }
    return false;
  }
};

// The parts of a line of 1 to 64 bytes, from its masks.
template <bool kAnyCase>
inline void SplitByMasks(const char* s, size_t n, const LineMasks& m, LineParts& parts) {
  CommentSearch<kAnyCase> search{s, n, n};
  search.Chunk(m, 0, 0);
  const size_t comment = search.comment;
  const uint64_t solid = ~m.blanks & (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1);
  // The comment starts with no blank, so the first byte that is none is
  // never after it.
  const size_t begin = solid ? LowestBit(solid) : n;
  const uint64_t code = solid & (comment == 64 ? ~uint64_t{0} : (uint64_t{1} << comment) - 1);
  const size_t end = code ? AfterHighestBit(code) : begin;
  const uint64_t spaces = begin < 64 ? m.spaces >> begin : 0;
  size_t word = spaces ? begin + LowestBit(spaces) : end;
  if (word > end) word = end;
  SetParts(s, begin, end, word, comment, comment < n ? AfterHighestBit(solid) : n, n, parts);
}

// The parts of a line longer than 64 bytes, from the masks of its first
// 64 and where its comment starts: past them, a byte at a time.
inline void SplitLongFrom(const char* s, size_t n, const LineMasks& head, size_t comment, LineParts& parts) {
  const uint64_t solid = ~head.blanks;
  size_t begin = solid ? LowestBit(solid) : 64;
  while (begin < comment && IsBlank(s[begin])) ++begin;
  size_t end;
  if (comment <= 64) {
    const uint64_t code = solid & (comment == 64 ? ~uint64_t{0} : (uint64_t{1} << comment) - 1);
    end = code ? AfterHighestBit(code) : begin;
  } else {
    end = comment;
    while (end > begin && IsBlank(s[end - 1])) --end;
  }
  const uint64_t spaces = begin < 64 ? head.spaces >> begin : 0;
  size_t word;
  if (spaces) {
    word = begin + LowestBit(spaces);
    if (word > end) word = end;
  } else {
    word = begin < 64 ? 64 : begin;
    if (word > end) word = end;
    while (word < end && s[word] != ' ') ++word;
  }
  size_t comment_end = n;
  while (comment_end > comment && IsBlank(s[comment_end - 1])) --comment_end;
  SetParts(s, begin, end, word, comment, comment_end, n, parts);
}

#if ZUNDREL_LINE_SCAN_SSE2

// The bytes a window is compared with, made once for many lines (kept in
// registers by a loop without calls).
struct Bytes16 {
  __m128i quote, apostrophe, r, space, tab, fold;
};
template <bool kAnyCase>
inline Bytes16 MakeBytes16() {
  return {_mm_set1_epi8('"'),  _mm_set1_epi8('\''), _mm_set1_epi8(kAnyCase ? 'r' : 'R'),
          _mm_set1_epi8(' '), _mm_set1_epi8('\t'), _mm_set1_epi8(0x20)};
}

inline __m128i Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The n bytes of a line shorter than 16 in one register, zeros after them,
// read as two overlapping pieces (or three bytes) that stay inside it.
inline __m128i LoadShort(const char* s, size_t n) {
  uint64_t low, high = 0;
  if (n >= 8) {
    std::memcpy(&low, s, 8);
    std::memcpy(&high, s + n - 8, 8);
    // Bytes 8 to n - 1 to the bottom; in two steps, as n = 8 shifts all out.
    high = (high >> (8 * (15 - n))) >> 8;
  } else if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, s, 4);
    std::memcpy(&last, s + n - 4, 4);
    low = first | (uint64_t{last} << (8 * (n - 4)));
  } else {
    // One to three bytes: the first, the middle and the last cover them.
    low = uint64_t{static_cast<unsigned char>(s[0])} |
          uint64_t{static_cast<unsigned char>(s[n / 2])} << (8 * (n / 2)) |
          uint64_t{static_cast<unsigned char>(s[n - 1])} << (8 * (n - 1));
  }
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// Sixteen bytes, from byte `at` of the line, into the masks. With
// kAnyCase, bytes with the 0x20 bit set are compared with 'r', which only
// R and r match.
template <bool kAnyCase>
inline void AddWindow(LineMasks& m, const Bytes16& c, __m128i x, size_t at) {
  const __m128i letters = kAnyCase ? _mm_or_si128(x, c.fold) : x;
  const __m128i quotes = _mm_cmpeq_epi8(x, c.quote);
  const __m128i spaces = _mm_cmpeq_epi8(x, c.space);
  const __m128i hits =
      _mm_or_si128(_mm_or_si128(quotes, _mm_cmpeq_epi8(x, c.apostrophe)), _mm_cmpeq_epi8(letters, c.r));
  const __m128i blanks = _mm_or_si128(spaces, _mm_cmpeq_epi8(x, c.tab));
  m.candidates |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(hits))} << at;
  m.quotes |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(quotes))} << at;
  m.spaces |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(spaces))} << at;
  m.blanks |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(blanks))} << at;
}

// The masks of a line of 1 to 64 bytes.
template <bool kAnyCase>
inline LineMasks MasksBy16(const char* s, size_t n, const Bytes16& c) {
  LineMasks m;
  if (n < 16) {
    AddWindow<kAnyCase>(m, c, LoadShort(s, n), 0);
    return m;
  }
  size_t at = 0;
  for (; at + 16 <= n; at += 16) AddWindow<kAnyCase>(m, c, Load16(s + at), at);
  if (at < n) AddWindow<kAnyCase>(m, c, Load16(s + n - 16), n - 16);
  return m;
}

// The masks of 64 bytes of a longer line.
template <bool kAnyCase>
inline LineMasks Masks64By16(const char* s, const Bytes16& c) {
  LineMasks m;
  for (size_t at = 0; at < 64; at += 16) AddWindow<kAnyCase>(m, c, Load16(s + at), at);
  return m;
}

// The parts of a line, sixteen bytes at a time.
template <bool kAnyCase>
inline void SplitBy16(std::string_view line, const Bytes16& c, LineParts& parts) {
  const char* const s = line.data();
  const size_t n = line.size();
  if (n == 0) {
    parts = LineParts{line, {}, line};
  } else if (n <= 64) {
    SplitByMasks<kAnyCase>(s, n, MasksBy16<kAnyCase>(s, n, c), parts);
  } else {
    // 64 bytes at a time, the last chunk ending with the line.
    const LineMasks head = Masks64By16<kAnyCase>(s, c);
    CommentSearch<kAnyCase> search{s, n, n};
    for (size_t at = 0, seen = 0; !search.Chunk(at == 0 ? head : Masks64By16<kAnyCase>(s + at, c), at, seen);) {
      seen = at + 64;
      if (seen >= n) break;
      at = seen + 64 <= n ? seen : n - 64;
    }
    SplitLongFrom(s, n, head, search.comment, parts);
  }
}

#endif  // ZUNDREL_LINE_SCAN_SSE2

#if ZUNDREL_LINE_SCAN_AVX2

struct Bytes32 {
  __m256i quote, apostrophe, r, space, tab, fold;
};
template <bool kAnyCase>
__attribute__((target("avx2,bmi,bmi2"))) inline Bytes32 MakeBytes32() {
  return {_mm256_set1_epi8('"'),  _mm256_set1_epi8('\''), _mm256_set1_epi8(kAnyCase ? 'r' : 'R'),
          _mm256_set1_epi8(' '), _mm256_set1_epi8('\t'), _mm256_set1_epi8(0x20)};
}

// Thirty-two bytes, from byte `at`, into the masks (as AddWindow).
template <bool kAnyCase>
__attribute__((target("avx2,bmi,bmi2"))) inline void AddWindow32(LineMasks& m, const Bytes32& c, __m256i x, size_t at) {
  const __m256i letters = kAnyCase ? _mm256_or_si256(x, c.fold) : x;
  const __m256i quotes = _mm256_cmpeq_epi8(x, c.quote);
  const __m256i spaces = _mm256_cmpeq_epi8(x, c.space);
  const __m256i hits =
      _mm256_or_si256(_mm256_or_si256(quotes, _mm256_cmpeq_epi8(x, c.apostrophe)), _mm256_cmpeq_epi8(letters, c.r));
  const __m256i blanks = _mm256_or_si256(spaces, _mm256_cmpeq_epi8(x, c.tab));
  m.candidates |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(hits))} << at;
  m.quotes |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(quotes))} << at;
  m.spaces |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(spaces))} << at;
  m.blanks |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(blanks))} << at;
}

// Shuffle controls that move the bytes of a register down by d (the row
// at d): byte j takes byte j + d, and nothing (0x80) where that is past 15.
alignas(64) inline constexpr unsigned char kDownBy[48] = {
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The masks of a line of 1 to 64 bytes, 32 bytes at a time: a line of 16
// to 31 bytes as its first sixteen and its last sixteen moved down to
// follow them, a shorter one as with SSE2.
template <bool kAnyCase>
__attribute__((target("avx2,bmi,bmi2"))) inline LineMasks MasksBy32(const char* s, size_t n, const Bytes32& c) {
  LineMasks m;
  if (n >= 32) {
    AddWindow32<kAnyCase>(m, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), 0);
    if (n > 32)
      AddWindow32<kAnyCase>(m, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32)), n - 32);
  } else if (n >= 16) {
    const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kDownBy + (32 - n)));
    const __m128i rest = _mm_shuffle_epi8(Load16(s + n - 16), down);
    AddWindow32<kAnyCase>(m, c, _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(s)), rest, 1), 0);
  } else {
    AddWindow32<kAnyCase>(m, c, _mm256_zextsi128_si256(LoadShort(s, n)), 0);
  }
  return m;
}

// The masks of 64 bytes of a longer line.
template <bool kAnyCase>
__attribute__((target("avx2,bmi,bmi2"))) inline LineMasks Masks64By32(const char* s, const Bytes32& c) {
  LineMasks m;
  AddWindow32<kAnyCase>(m, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), 0);
  AddWindow32<kAnyCase>(m, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32)), 32);
  return m;
}

// The parts of a line, 32 bytes at a time; to be called from code built
// for AVX2, BMI1 and BMI2.
template <bool kAnyCase>
__attribute__((target("avx2,bmi,bmi2"))) inline void SplitBy32(std::string_view line, const Bytes32& c, LineParts& parts) {
  const char* const s = line.data();
  const size_t n = line.size();
  if (n == 0) {
    parts = LineParts{line, {}, line};
  } else if (n <= 64) {
    SplitByMasks<kAnyCase>(s, n, MasksBy32<kAnyCase>(s, n, c), parts);
  } else {
    // 64 bytes at a time, the last chunk ending with the line.
    const LineMasks head = Masks64By32<kAnyCase>(s, c);
    CommentSearch<kAnyCase> search{s, n, n};
    for (size_t at = 0, seen = 0; !search.Chunk(at == 0 ? head : Masks64By32<kAnyCase>(s + at, c), at, seen);) {
      seen = at + 64;
      if (seen >= n) break;
      at = seen + 64 <= n ? seen : n - 64;
    }
    SplitLongFrom(s, n, head, search.comment, parts);
  }
}

#endif  // ZUNDREL_LINE_SCAN_AVX2

// The parts of a line, with SSE2 where the processor has it.
template <bool kAnyCase>
inline void SplitLineInto(std::string_view line, LineParts& parts) {
#if ZUNDREL_LINE_SCAN_SSE2
  SplitBy16<kAnyCase>(line, MakeBytes16<kAnyCase>(), parts);
#else
  SplitBytes<kAnyCase>(line.data(), line.size(), parts);
#endif
}

}  // namespace line_scan

#endif  // ZUNDREL_INDENT_LINE_SCAN_H_
