#include "base/plain_text.h"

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

// The cut as it goes: where the current line began and whether a byte
// below 32 other than a tab was met in it so far.
struct Cutter {
  const char* text;
  size_t longest;
  Lines& out;
  size_t start = 0;
  bool control = false;

  // The line ending at the LF at `at`; false when it is too long.
  bool End(size_t at) {
    size_t length = at - start;
    if (length > 0 && text[at - 1] == '\r') --length;
    if (length > longest) return false;
    out.lines.push_back(std::string_view(text + start, length));
    if (control) Controlled();
    start = at + 1;
    return true;
  }

  // Most lines have no control byte: `out.control_free` is filled with
  // 1s up to a line that has one, which gets its 0, and to the end once
  // the cut is done.
  void Controlled() {
    out.control_free.resize(out.lines.size() - 1, 1);
    out.control_free.push_back(0);
    control = false;
  }
  bool Done() {
    out.control_free.resize(out.lines.size(), 1);
    return true;
  }

  // The bytes from `from` on, one at a time.
  bool Finish(size_t from, size_t size) {
    for (size_t i = from; i < size; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 32) continue;
      if (c == '\n') {
        if (!End(i)) return false;
      } else if (c == '\r') {
        if (i + 1 < size && text[i + 1] != '\n') return false;
        if (i + 1 == size) return false;  // a CR at the file's end ends a line
      } else if (c == 0 || c == 26) {
        return false;
      } else if (c != '\t') {
        control = true;
      }
    }
    if (start < size) {
      // The file's last line, without a line end.
      const size_t length = size - start;
      if (length > longest) return false;
      out.lines.push_back(std::string_view(text + start, length));
      if (control) Controlled();
    }
    return Done();
  }

  // A window of `width` bytes at `at`: the masks of its LFs and of its
  // bytes below 32 other than CR, LF and tab.
  bool Window(uint64_t lf, uint64_t control_bytes, size_t at) {
    uint64_t from = 0;  // the window's bits from here on belong to the current line
    while (lf) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(lf));
      if (control_bytes & ((uint64_t{1} << bit) - 1) & ~((uint64_t{1} << from) - 1)) control = true;
      if (!End(at + bit)) return false;
      from = bit + 1;
      lf &= lf - 1;
    }
    if (from < 64 && (control_bytes >> from)) control = true;
    return true;
  }
};

bool Scalar(std::string_view text, size_t longest, Lines& out) {
  Cutter cutter{text.data(), longest, out};
  return cutter.Finish(0, text.size());
}

#if ZUNDREL_SCAN_SSE2
bool Sse2(std::string_view text, size_t longest, Lines& out) {
  const char* const p = text.data();
  const size_t size = text.size();
  Cutter cutter{p, longest, out};
  const __m128i nul = _mm_setzero_si128(), end_mark = _mm_set1_epi8(26), cr = _mm_set1_epi8('\r'),
                lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t'), below = _mm_set1_epi8(31);
  size_t i = 0;
  // Each window also looks at the byte after it, for a CR's LF.
  for (; i + 17 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, below), x);
    if (!_mm_movemask_epi8(low)) {
      if (i + 16 - cutter.start > longest) return false;
      continue;
    }
    const __m128i is_cr = _mm_cmpeq_epi8(x, cr), is_lf = _mm_cmpeq_epi8(x, lf);
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, nul), _mm_cmpeq_epi8(x, end_mark)),
                                     _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), is_cr));
    if (_mm_movemask_epi8(bad)) return false;
    const uint64_t lfs = static_cast<unsigned>(_mm_movemask_epi8(is_lf));
    const __m128i line_or_tab = _mm_or_si128(_mm_or_si128(is_cr, is_lf), _mm_cmpeq_epi8(x, tab));
    const uint64_t others = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(line_or_tab, low)));
    if (!cutter.Window(lfs, others, i)) return false;
  }
  return cutter.Finish(i, size);
}
#endif

#if ZUNDREL_SCAN_AVX2
// The masks of 64 bytes at p, two windows of 32: bit k set where
// p[k] == c, or where p[k] is below 32.
__attribute__((target("avx2"))) inline uint64_t Mask64(__m256i low, __m256i high, __m256i c) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, c))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, c)))) << 32;
}
__attribute__((target("avx2"))) inline uint64_t BelowMask64(__m256i low, __m256i high) {
  const __m256i below = _mm256_set1_epi8(31);
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(low, below), low))) |
         static_cast<uint64_t>(static_cast<uint32_t>(
             _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(high, below), high))))
             << 32;
}

__attribute__((target("avx2"))) bool Avx2(std::string_view text, size_t longest, Lines& out) {
  const char* const p = text.data();
  const size_t size = text.size();
  std::vector<std::string_view>& lines = out.lines;
  // The cutter does the windows with control bytes, and the tail;
  // the windows with only line ends are cut here, with the current line's
  // start kept in a register. A window is 64 bytes, about two lines.
  Cutter cutter{p, longest, out};
  size_t start = 0;
  uint64_t cr_carry = 0;  // 1: the window before ended with a CR
  const __m256i nul = _mm256_setzero_si256(), end_mark = _mm256_set1_epi8(26), cr = _mm256_set1_epi8('\r'),
                lf = _mm256_set1_epi8('\n'), tab = _mm256_set1_epi8('\t');
  size_t i = 0;
  for (; i + 65 <= size; i += 64) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
    const uint64_t low = BelowMask64(x, y);
    if (!low) {
      // No line ends here: only the line's length can break the rule.
      if (i + 64 - start > longest) return false;
      cr_carry = 0;
      continue;
    }
    const uint64_t lfs = Mask64(x, y, lf), crs = Mask64(x, y, cr);
    // Each CR needs an LF right after it, in this window or as the byte
    // after it (which the loop's bound leaves in the text).
    const uint64_t lf_after = (lfs >> 1) | (static_cast<uint64_t>(p[i + 64] == '\n') << 63);
    if (crs & ~lf_after) return false;
    uint64_t others = low & ~(lfs | crs);
    // A tab is no control byte: a screen shows it as it is.
    if (others) others &= ~Mask64(x, y, tab);
    if (!others && !cutter.control) {
      // Only line ends and tabs, as in most windows, after a line without
      // a control byte so far. The LFs a CR comes before:
      const uint64_t after_cr = (crs << 1) | cr_carry;
      for (uint64_t ends = lfs; ends; ends &= ends - 1) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends));
        const size_t at = i + bit;
        const size_t length = at - start - ((after_cr >> bit) & 1);
        if (length > longest) return false;
        lines.push_back(std::string_view(p + start, length));
        start = at + 1;
      }
      cr_carry = crs >> 63;
      continue;
    }
    if (Mask64(x, y, nul) | Mask64(x, y, end_mark)) return false;
    cutter.start = start;
    if (!cutter.Window(lfs, others, i)) return false;
    start = cutter.start;
    cr_carry = crs >> 63;
  }
  cutter.start = start;
  return cutter.Finish(i, size);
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

CutFunction ScalarCut() { return Scalar; }

CutFunction Sse2Cut() {
#if ZUNDREL_SCAN_SSE2
  return Sse2;
#else
  return nullptr;
#endif
}

CutFunction Avx2Cut() {
#if ZUNDREL_SCAN_AVX2
  return HasAvx2() ? Avx2 : nullptr;
#else
  return nullptr;
#endif
}

bool CutLines(std::string_view text, size_t longest, Lines& out) {
  static const CutFunction best = [] {
    if (CutFunction avx2 = Avx2Cut()) return avx2;
    if (CutFunction sse2 = Sse2Cut()) return sse2;
    return ScalarCut();
  }();
  return best(text, longest, out);
}

}  // namespace plain_text
