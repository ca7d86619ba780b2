#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The wide scans against plain loops, on short texts where the vector
// windows, the overlapping last window and the tails all come into play.
TEST(ByteScan, AgreesWithPlainLoops) {
  ASSERT_EQ(byte_scan::LeadingBlanks("        x", 9), 8u);
  std::mt19937 random(1);
  const std::string alphabet = std::string("abR EM\"':,\r\n\x1a\t    ", 19) + '\0';
  for (int round = 0; round < 100000; ++round) {
    std::string text;
    for (size_t i = random() % 70; i > 0; --i) text += alphabet[random() % alphabet.size()];
    // A view that starts anywhere, so its end is not aligned.
    size_t start = text.empty() ? 0 : random() % (text.size() + 1);
    const char* p = text.data() + start;
    const size_t n = text.size() - start;

    size_t below = 0;
    while (below < n && static_cast<unsigned char>(p[below]) >= 32) ++below;
    ASSERT_EQ(byte_scan::FindBelow(p, n, 32), below) << text;

    size_t line_end = 0;
    while (line_end < n && p[line_end] != '\r' && p[line_end] != '\n' && p[line_end] != '\0' &&
           p[line_end] != '\x1a')
      ++line_end;
    ASSERT_EQ(byte_scan::FindAnyOf4(p, n, '\r', '\n', '\0', '\x1a'), line_end) << text;

    size_t separator = 0;
    while (separator < n && p[separator] != '"' && p[separator] != ':' && p[separator] != ',')
      ++separator;
    ASSERT_EQ(byte_scan::FindAnyOf(p, n, '"', ':', ','), separator) << text;

    size_t blanks = 0;
    while (blanks < n && p[blanks] == ' ') ++blanks;
    ASSERT_EQ(byte_scan::LeadingBlanks(p, n), blanks) << text;
  }
}

// What a JSON string cannot hold as it is, or what may begin a multi-byte
// character: control characters, ", \ and every byte from 0x80, at every
// place in texts of every length up to 70; and the first byte that is not
// ASCII.
TEST(ByteScan, FindsTheFirstByteJsonMustLookAt) {
  std::mt19937 random(2);
  const std::string alphabet = std::string("ab \"\\\x1f\x7f\x80\xc3\xff\t~", 12) + '\0';
  for (int round = 0; round < 100000; ++round) {
    std::string text;
    for (size_t i = random() % 70; i > 0; --i) text += alphabet[random() % alphabet.size()];
    const size_t start = text.empty() ? 0 : random() % (text.size() + 1);
    const char* p = text.data() + start;
    const size_t n = text.size() - start;
    size_t special = 0;
    for (; special < n; ++special) {
      const unsigned char c = static_cast<unsigned char>(p[special]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    }
    ASSERT_EQ(byte_scan::FindJsonSpecial(p, n), special) << text;
    size_t non_ascii = 0;
    while (non_ascii < n && static_cast<unsigned char>(p[non_ascii]) < 0x80) ++non_ascii;
    ASSERT_EQ(byte_scan::FindNonAscii(p, n), non_ascii) << text;
  }
}
