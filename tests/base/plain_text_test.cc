#include "base/plain_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Cut {
  bool plain = false;
  std::vector<std::string> lines;
  std::vector<uint8_t> control_free;
};

// The rule as written: a line ends at each LF, a CR just before it
// belongs to the line end; a NUL, a Ctrl-Z, any other CR or a line longer
// than `longest` breaks the rule. A line is control free when none of its
// bytes is below 32, tabs apart.
Cut Model(const std::string& text, size_t longest) {
  Cut cut;
  std::string line;
  const auto end_line = [&] {
    if (line.size() > longest) return false;
    cut.lines.push_back(line);
    bool free = true;
    for (char c : line) free = free && (static_cast<unsigned char>(c) >= 32 || c == '\t');
    cut.control_free.push_back(free ? 1 : 0);
    line.clear();
    return true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0' || c == '\x1a') return {};
    if (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n')) return {};
    if (c == '\r') continue;
    if (c == '\n') {
      if (!end_line()) return {};
    } else {
      line += c;
    }
  }
  if (!line.empty() && !end_line()) return {};
  cut.plain = true;
  return cut;
}

}  // namespace

// Every way of cutting this processor has, against the rule written out,
// on texts long enough for many windows and their tails, with each kind of
// byte that matters placed anywhere.
TEST(PlainText, EveryCutFollowsTheRule) {
  std::vector<std::pair<const char*, plain_text::CutFunction>> cuts = {{"scalar", plain_text::ScalarCut()},
                                                                       {"chosen", plain_text::CutLines}};
  if (plain_text::Sse2Cut()) cuts.push_back({"sse2", plain_text::Sse2Cut()});
  if (plain_text::Avx2Cut()) cuts.push_back({"avx2", plain_text::Avx2Cut()});
  std::mt19937 random(7);
  const std::string common = "abc PRINT x = 1 ' \"\x80\xff";
  const std::string rare = std::string("\r\n\0\x1a\t\x1f\x01", 7);
  for (int round = 0; round < 40000; ++round) {
    // Short lines against a short longest, or long ones against a long one.
    const bool short_lines = random() % 2;
    const size_t size = random() % (short_lines ? 200 : 1500);
    const unsigned rare_in = 4 + random() % 300;  // how seldom the rare bytes come
    std::string text;
    for (size_t i = 0; i < size; ++i) {
      if (random() % rare_in == 0)
        text += rare[random() % rare.size()];
      else if (random() % (short_lines ? 12 : 90) == 0)
        text += random() % 2 ? "\r\n" : "\n";
      else
        text += common[random() % common.size()];
    }
    const size_t longest = short_lines ? random() % 40 : 20 + random() % 150;
    const Cut expected = Model(text, longest);
    for (const auto& [name, cut_function] : cuts) {
      plain_text::Lines got;
      const bool plain = cut_function(text, longest, got);
      ASSERT_EQ(plain, expected.plain) << name << " " << testing::PrintToString(text) << " " << longest;
      if (!plain) continue;
      ASSERT_EQ(std::vector<std::string>(got.lines.begin(), got.lines.end()), expected.lines)
          << name << " " << testing::PrintToString(text);
      ASSERT_EQ(got.control_free, expected.control_free) << name << " " << testing::PrintToString(text);
    }
  }
}
