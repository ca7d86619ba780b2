#ifndef ZUNDREL_BASE_BYTE_SCAN_H_
#define ZUNDREL_BASE_BYTE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Scans that the per-line path makes over every character, eight bytes at
// a time: almost every byte of a program is ordinary text.

namespace byte_scan {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

inline uint64_t Load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Nonzero when some byte of `word` is below `limit` (limit at most 128).
inline uint64_t AnyBelow(uint64_t word, unsigned limit) {
  return (word - kOnes * limit) & ~word & kHighs;
}

// Nonzero when some byte of `word` equals `c`.
inline uint64_t AnyEqual(uint64_t word, unsigned char c) {
  uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// The index within `word` of the lowest byte flagged in `mask`. The
// flags of the tricks above are exact for the lowest flagged byte.
inline size_t FirstFlagged(uint64_t mask) {
#if defined(__GNUC__)
  return static_cast<size_t>(__builtin_ctzll(mask)) / 8;
#else
  return static_cast<size_t>(std::countr_zero(mask)) / 8;
#endif
}

#if defined(__SSE2__)
// Sixteen bytes at a time where the processor has SSE2 (every x86-64).
inline unsigned BelowMask16(const char* p, unsigned limit) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i at_least = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(limit))), x);
  return ~static_cast<unsigned>(_mm_movemask_epi8(at_least)) & 0xFFFFu;
}
inline unsigned EqualMask16(const char* p, char a, char b, char c) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(a)),
                                           _mm_cmpeq_epi8(x, _mm_set1_epi8(b))),
                              _mm_cmpeq_epi8(x, _mm_set1_epi8(c)));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
// Bytes that are one of four values.
inline unsigned EqualMask16(const char* p, char a, char b, char c, char d) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(a)), _mm_cmpeq_epi8(x, _mm_set1_epi8(b))),
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(c)), _mm_cmpeq_epi8(x, _mm_set1_epi8(d))));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Index of the first byte equal to a, b, c or d, or `size`.
inline size_t FindAnyOf4(const char* p, size_t size, char a, char b, char c, char d) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    unsigned mask = EqualMask16(p + i, a, b, c, d);
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  if (i < size && size >= 16) {
    // The last window overlaps what was already looked at.
    unsigned mask = EqualMask16(p + size - 16, a, b, c, d) >> (i - (size - 16));
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : size;
  }
#endif
  while (i < size && p[i] != a && p[i] != b && p[i] != c && p[i] != d) ++i;
  return i;
}

// How many blanks the text begins with, counted eight at a time: the
// indentation of a line.
inline size_t LeadingBlanks(const char* p, size_t size) {
  size_t i = 0;
  while (i + 8 <= size) {
    uint64_t other = Load(p + i) ^ (kOnes * ' ');
    if (other != 0) return i + static_cast<size_t>(__builtin_ctzll(other)) / 8;
    i += 8;
  }
  while (i < size && p[i] == ' ') ++i;
  return i;
}

// Index of the first byte below `limit`, or `size`.
inline size_t FindBelow(const char* p, size_t size, unsigned limit) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    unsigned mask = BelowMask16(p + i, limit);
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  if (i < size && size >= 16) {
    unsigned mask = BelowMask16(p + size - 16, limit) >> (i - (size - 16));
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : size;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t mask = AnyBelow(Load(p + i), limit);
    if (mask) return i + FirstFlagged(mask);
  }
  while (i < size && static_cast<unsigned char>(p[i]) >= limit) ++i;
  return i;
}

// Index of the first byte equal to a, b or c, or `size`.
inline size_t FindAnyOf(const char* p, size_t size, char a, char b, char c) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    unsigned mask = EqualMask16(p + i, a, b, c);
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  if (i < size && size >= 16) {
    unsigned mask = EqualMask16(p + size - 16, a, b, c) >> (i - (size - 16));
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : size;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t word = Load(p + i);
    uint64_t mask = AnyEqual(word, static_cast<unsigned char>(a)) |
                    AnyEqual(word, static_cast<unsigned char>(b)) |
                    AnyEqual(word, static_cast<unsigned char>(c));
    if (mask) return i + FirstFlagged(mask);
  }
  while (i < size && p[i] != a && p[i] != b && p[i] != c) ++i;
  return i;
}

// Index of the first byte from 0x80 on (one that is not ASCII), or `size`.
inline size_t FindNonAscii(const char* p, size_t size) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t mask = Load(p + i) & kHighs;
    if (mask) return i + FirstFlagged(mask);
  }
  while (i < size && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// Index of the first byte a JSON string cannot hold as it is (a control
// character, a double quote, a backslash) or that may begin a multi-byte
// character (0x80 and above), or `size`.
inline size_t FindJsonSpecial(const char* p, size_t size) {
  size_t i = 0;
#if defined(__SSE2__)
  // Signed, every byte from 0x80 on is below 0x20 too.
  const __m128i limit = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const auto mask_at = [&](size_t at) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i hits = _mm_or_si128(_mm_cmplt_epi8(x, limit),
                                _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  for (; i + 16 <= size; i += 16) {
    unsigned mask = mask_at(i);
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  // The tail in one window that ends with the text, overlapping the last.
  if (i < size && size >= 16) {
    unsigned mask = mask_at(size - 16) >> (i - (size - 16));
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : size;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t word = Load(p + i);
    uint64_t mask = AnyBelow(word, 0x20) | (word & kHighs) | AnyEqual(word, '"') | AnyEqual(word, '\\');
    if (mask) return i + FirstFlagged(mask);
  }
  while (i < size) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    ++i;
  }
  return i;
}

}  // namespace byte_scan

#endif  // ZUNDREL_BASE_BYTE_SCAN_H_
