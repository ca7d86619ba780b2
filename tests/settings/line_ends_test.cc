// The line end a text keeps, and the bytes each choice writes.
#include "settings/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(LineEnds, KeptLineEndIsDecidedByTheFirstOne) {
  struct Case {
    std::string text, end;
  };
  const std::vector<Case> cases = {
      {"", "\r\n"},          {"no end", "\r\n"},      {"a\nb\r\n", "\n"},
      {"a\r\nb\n", "\r\n"},  {"a\rb\n", "\r"},        {"a\0\nb"s, "\n"},
      {"a\r\0b"s, "\r"},
      {"a\r\0\n"s, "\r\n"},  {"\n", "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeptLineEnd(c.text), c.end) << c.text;
  EXPECT_EQ(LineEndFor(LineEndChoice::kLf, "a\r\n"), "\n");
  EXPECT_EQ(LineEndFor(LineEndChoice::kCrLf, "a\n"), "\r\n");
}

}  // namespace
