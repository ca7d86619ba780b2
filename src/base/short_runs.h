#ifndef ZUNDREL_BASE_SHORT_RUNS_H_
#define ZUNDREL_BASE_SHORT_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Blanks and copies of the few bytes a laid-out line is made of, inline:
// most runs are shorter than 32 bytes, where a call to memset or memcpy
// costs more than the bytes it moves. Both may write past the run, into a
// buffer that has room for it (kRunSpill bytes more), and never read past
// the bytes they copy.
namespace short_runs {

// Bytes that FillBlanks may write past the run.
inline constexpr size_t kRunSpill = 16;

// n blanks at `to`, 16 bytes at a time: up to kRunSpill bytes past them are
// written with blanks too.
inline void FillBlanks(char* to, size_t n) {
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  for (size_t k = 0; k < n; k += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), blanks);
#else
  std::memset(to, ' ', n);
#endif
}

// from[0..n) to to[0..n), exactly: a run that does not fill whole blocks
// ends with one more block that overlaps the one before.
inline void Copy(char* to, const char* from, size_t n) {
  if (n >= 16) {
#if defined(__SSE2__)
    // Whole blocks while more than two are left, then two that may overlap.
    size_t k = 0;
    for (; n - k > 32; k += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), last);
#else
    std::memcpy(to, from, n);
#endif
    return;
  }
  if (n >= 8) {
    uint64_t first, last;
    std::memcpy(&first, from, 8);
    std::memcpy(&last, from + n - 8, 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + n - 8, &last, 8);
    return;
  }
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
    return;
  }
  // 0 to 3 bytes: the first, the middle and the last cover them all.
  if (n == 0) return;
  const char a = from[0], b = from[n / 2], c = from[n - 1];
  to[0] = a;
  to[n / 2] = b;
  to[n - 1] = c;
}

}  // namespace short_runs

#endif  // ZUNDREL_BASE_SHORT_RUNS_H_
