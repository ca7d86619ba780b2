#include "base/plain_text.h"

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(ZUNDREL_SCALAR_SCAN)
#define ZUNDREL_SCAN_SSE2 1
#include <immintrin.h>
// The Windows toolchain does not keep the stack aligned for 32-byte
// values, so its builds stay with SSE2.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define ZUNDREL_SCAN_AVX2 1
#endif
#endif

namespace plain_text {
namespace {

// What the scan carries from byte to byte: where the current line began.
struct Lines {
  size_t start = 0;
  size_t first_lf = SIZE_MAX;
  size_t last_lf = SIZE_MAX;

  // An LF at `at`; false when the line it ends is too long.
  bool End(size_t at, size_t longest) {
    if (at + 1 - start > longest) return false;
    if (first_lf == SIZE_MAX) first_lf = at;
    last_lf = at;
    start = at + 1;
    return true;
  }
};

// The bytes from `from` on, one at a time.
Scan Finish(const char* p, size_t from, size_t size, size_t longest, Lines lines) {
  for (size_t i = from; i < size; ++i) {
    const char c = p[i];
    if (c == '\0' || c == '\x1a') return {};
    if (c == '\r' && i + 1 < size && p[i + 1] != '\n') return {};
    if (c == '\n' && !lines.End(i, longest)) return {};
  }
  if (size - lines.start > longest) return {};
  Scan scan;
  scan.plain = true;
  scan.first_lf = lines.first_lf == SIZE_MAX ? size : lines.first_lf;
  scan.last_lf = lines.last_lf == SIZE_MAX ? size : lines.last_lf;
  return scan;
}

Scan Scalar(const char* p, size_t size, size_t longest) { return Finish(p, 0, size, longest, Lines{}); }

#if ZUNDREL_SCAN_SSE2
// The LFs of a window of `width` bytes at `at`, given as a mask; false
// when a line is too long.
inline bool Window(unsigned lf, size_t at, unsigned width, size_t longest, Lines& lines) {
  if (lf == 0) return at + width - lines.start <= longest;
  const size_t first = at + static_cast<size_t>(__builtin_ctz(lf));
  if (!lines.End(first, longest)) return false;
  lines.last_lf = at + (31 - static_cast<size_t>(__builtin_clz(lf)));
  lines.start = lines.last_lf + 1;
  return true;
}

Scan Sse2(const char* p, size_t size, size_t longest) {
  // A window's LFs but its first and last are not looked at.
  if (longest < 32) return Scalar(p, size, longest);
  Lines lines;
  size_t i = 0;
  const __m128i nul = _mm_setzero_si128(), end_mark = _mm_set1_epi8(26), cr = _mm_set1_epi8('\r'),
                lf = _mm_set1_epi8('\n');
  // Each window also looks at the byte after it, for a CR's LF.
  for (; i + 17 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, nul), _mm_cmpeq_epi8(x, end_mark)),
                                     _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(x, cr)));
    if (_mm_movemask_epi8(bad)) return {};
    if (!Window(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf))), i, 16, longest, lines)) return {};
  }
  return Finish(p, i, size, longest, lines);
}
#endif

#if ZUNDREL_SCAN_AVX2
__attribute__((target("avx2"))) Scan Avx2(const char* p, size_t size, size_t longest) {
  if (longest < 32) return Scalar(p, size, longest);
  Lines lines;
  size_t i = 0;
  const __m256i nul = _mm256_setzero_si256(), end_mark = _mm256_set1_epi8(26), cr = _mm256_set1_epi8('\r'),
                lf = _mm256_set1_epi8('\n');
  for (; i + 33 <= size; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    const __m256i bad =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, nul), _mm256_cmpeq_epi8(x, end_mark)),
                        _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(x, cr)));
    if (_mm256_movemask_epi8(bad)) return {};
    if (!Window(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, lf))), i, 32, longest, lines))
      return {};
  }
  return Finish(p, i, size, longest, lines);
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace

ScanFunction ScalarScan() { return Scalar; }

ScanFunction Sse2Scan() {
#if ZUNDREL_SCAN_SSE2
  return Sse2;
#else
  return nullptr;
#endif
}

ScanFunction Avx2Scan() {
#if ZUNDREL_SCAN_AVX2
  return HasAvx2() ? Avx2 : nullptr;
#else
  return nullptr;
#endif
}

Scan ScanBlock(const char* p, size_t size, size_t longest) {
  static const ScanFunction best = [] {
    if (ScanFunction avx2 = Avx2Scan()) return avx2;
    if (ScanFunction sse2 = Sse2Scan()) return sse2;
    return ScalarScan();
  }();
  return best(p, size, longest);
}

}  // namespace plain_text
