#include "base/plain_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The rule as written: no NUL, no Ctrl-Z, every CR followed by an LF
// unless it is the last byte, and no line (its LF included; the bytes
// after the last LF count as one) longer than `longest`.
plain_text::Scan Model(const std::string& text, size_t longest) {
  plain_text::Scan scan;
  size_t line_start = 0;
  std::vector<size_t> lfs;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' || text[i] == '\x1a') return {};
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n') return {};
    if (text[i] == '\n') {
      if (i + 1 - line_start > longest) return {};
      lfs.push_back(i);
      line_start = i + 1;
    }
  }
  if (text.size() - line_start > longest) return {};
  scan.plain = true;
  scan.first_lf = lfs.empty() ? text.size() : lfs.front();
  scan.last_lf = lfs.empty() ? text.size() : lfs.back();
  return scan;
}

}  // namespace

// Every way of scanning this processor has, against the rule written out,
// on texts long enough for many windows and their tails, with each kind of
// byte that matters placed anywhere.
TEST(PlainText, EveryScanFollowsTheRule) {
  std::vector<std::pair<const char*, plain_text::ScanFunction>> scans = {{"scalar", plain_text::ScalarScan()},
                                                                         {"chosen", plain_text::ScanBlock}};
  if (plain_text::Sse2Scan()) scans.push_back({"sse2", plain_text::Sse2Scan()});
  if (plain_text::Avx2Scan()) scans.push_back({"avx2", plain_text::Avx2Scan()});
  std::mt19937 random(7);
  const std::string common = "abc PRINT x = 1 ' \t\"";
  const std::string rare = std::string("\r\n\0\x1a", 4);
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    // Short lines against a short longest, or long ones against a long one.
    const bool short_lines = random() % 2;
    const size_t size = random() % (short_lines ? 200 : 1500);
    const unsigned rare_in = 4 + random() % 200;  // how seldom the rare bytes come
    for (size_t i = 0; i < size; ++i) {
      if (random() % rare_in == 0)
        text += rare[random() % rare.size()];
      else if (random() % (short_lines ? 12 : 90) == 0)
        text += "\r\n";
      else
        text += common[random() % common.size()];
    }
    const size_t longest = short_lines ? 1 + random() % 80 : 32 + random() % 150;
    const plain_text::Scan expected = Model(text, longest);
    for (const auto& [name, scan_function] : scans) {
      const plain_text::Scan got = scan_function(text.data(), text.size(), longest);
      ASSERT_EQ(got.plain, expected.plain) << name << " " << testing::PrintToString(text) << " " << longest;
      if (!expected.plain) continue;
      ASSERT_EQ(got.first_lf, expected.first_lf) << name << " " << testing::PrintToString(text);
      ASSERT_EQ(got.last_lf, expected.last_lf) << name << " " << testing::PrintToString(text);
    }
  }
}
