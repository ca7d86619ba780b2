#include "base/short_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every length from none to a few blocks, at every offset within a block:
// a copy writes exactly its bytes and reads none past them (the source is
// a buffer of exactly its length, which the address sanitizer watches),
// and a fill writes its blanks and at most kRunSpill bytes past them.
TEST(ShortRuns, CopyIsExactAndFillSpillsNoFurther) {
  constexpr char kUntouched = '#';
  for (size_t n = 0; n <= 70; ++n) {
    for (size_t offset = 0; offset < 16; ++offset) {
      std::vector<char> from(n);
      for (size_t k = 0; k < n; ++k) from[k] = static_cast<char>('a' + (k * 7 + offset) % 26);
      std::string to(offset + n + 2 * short_runs::kRunSpill, kUntouched);
      short_runs::Copy(to.data() + offset, from.data(), n);
      for (size_t k = 0; k < to.size(); ++k) {
        const char expected = k >= offset && k < offset + n ? from[k - offset] : kUntouched;
        ASSERT_EQ(to[k], expected) << "copy of " << n << " at " << offset << ", byte " << k;
      }

      std::string blanks(offset + n + 2 * short_runs::kRunSpill, kUntouched);
      short_runs::FillBlanks(blanks.data() + offset, n);
      for (size_t k = 0; k < blanks.size(); ++k) {
        if (k < offset || k >= offset + n + short_runs::kRunSpill) {
          ASSERT_EQ(blanks[k], kUntouched) << "fill of " << n << " at " << offset << ", byte " << k;
        } else if (k < offset + n) {
          ASSERT_EQ(blanks[k], ' ') << "fill of " << n << " at " << offset << ", byte " << k;
        } else {
          ASSERT_TRUE(blanks[k] == ' ' || blanks[k] == kUntouched) << "fill of " << n << ", byte " << k;
        }
      }
    }
  }
}
