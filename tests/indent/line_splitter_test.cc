#include "indent/line_splitter.h"

#include "indent/split_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>
#include <string>

namespace {
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}
}  // namespace

TEST(SplitCodeAndComment, Table) {
  struct Case {
    std::string line, code, comment, word;
  } cases[] = {
      {"PRINT \"it's\"", "PRINT \"it's\"", "", "PRINT"},
      {"    X = 1   ' set x", "X = 1", "' set x", "X"},
      {"X = 1: REM set x", "X = 1:", "REM set x", "X"},
      {"x=1'tight", "x=1", "'tight", "X=1"},
      {"      ' note", "", "' note", ""},
      {"REM don't", "", "REM don't", ""},
      {"PRINT \"a\" ' it's \"b\"", "PRINT \"a\"", "' it's \"b\"", "PRINT"},
      {"PRINT \"REM\"; A$ ' show", "PRINT \"REM\"; A$", "' show", "PRINT"},
      {"print x 'rem", "print x", "'rem", "PRINT"},
      {"rem lower", "rem lower", "", "REM"},
      {"Done:", "Done:", "", "DONE:"},
      {"  a = b  REM  two  blanks", "a = b", "REM  two  blanks", "A"},
      {"", "", "", ""},
      {" \t \t", "", "", ""},
      {"\tIF X THEN", "IF X THEN", "", "IF"},
      {"IF\tX THEN", "IF\tX THEN", "", "IF\tX"},
      {"x = 1 ' a ' b  ", "x = 1", "' a ' b", "X"},
      // REM is the keyword only where it cannot be part of a name.
      {"PREMIUM = 1", "PREMIUM = 1", "", "PREMIUM"},
      {"REMAINDER = 5", "REMAINDER = 5", "", "REMAINDER"},
      {"XREM = 2", "XREM = 2", "", "XREM"},
      {"REM.X = 1", "REM.X = 1", "", "REM.X"},
      {"REM", "", "REM", ""},
      {"X=1:REM", "X=1:", "REM", "X=1:"},
      {"a\tREM tab", "a", "REM tab", "A"},
      // Strings read left to right; an unclosed one runs to the line end.
      {"IF size > 0 THEN ' 5\" disk", "IF size > 0 THEN", "' 5\" disk", "IF"},
      {"PRINT \"it's open", "PRINT \"it's open", "", "PRINT"},
      {"PRINT \"a\" \"b' REM\"", "PRINT \"a\" \"b' REM\"", "", "PRINT"},
      {"x$ = \"\xe9\xe8\" ' \x81" "ber", "x$ = \"\xe9\xe8\"", "' \x81" "ber", "X$"},
  };
  for (const Case& c : cases) {
    const LineParts parts = SplitCodeAndComment(c.line);
    EXPECT_EQ(parts.code, c.code) << c.line;
    EXPECT_EQ(parts.comment, c.comment) << c.line;
    // The first word as written; the classifier compares it without case.
    EXPECT_EQ(UpperAscii(parts.first_word), c.word) << c.line;
  }
}


// Random lines of every length up to 150 (one window, several, and the
// chunks of a long line, with their overlapping ends), against the rules
// written out in split_model.h, for both readings; the parts must be views
// at the same places.
TEST(SplitCodeAndComment, AgreesWithThePlainRules) {
  std::mt19937 random(11);
  // Lines whose parts lie past the first 64 bytes, which random lines seldom make.
  const std::vector<std::string> long_ones = {
      std::string(70, ' ') + "PRINT x ' c", std::string(60, ' ') + "ABCDEFGHIJ = 1  ",
      "x = \"" + std::string(80, 'a') + "\" ' c  ", std::string(64, '\t') + "REM x",
      "y = 1" + std::string(62, ' ') + "REM", std::string(63, ' ') + "'" + std::string(63, ' ') + "a \t"};
  for (int round = 0; round < 60000; ++round) {
    const std::string line = round < static_cast<int>(long_ones.size()) ? long_ones[round]
                                                                      : split_model::RandomLine(random, 150);
    // Where the line sits in its buffer moves its end against the windows.
    const size_t before = random() % 40;
    const std::string buffer = std::string(before, 'x') + line + std::string(random() % 3, 'x');
    const std::string_view view = std::string_view(buffer).substr(before, line.size());
    for (const bool any_case : {false, true}) {
      const split_model::Parts expected = split_model::Split(line, any_case);
      const LineParts parts =
          SplitCodeAndComment(view, any_case ? SourceReading::kStructure : SourceReading::kDos);
      ASSERT_EQ(parts.code.data(), view.data() + expected.code_at) << line;
      ASSERT_EQ(parts.code.size(), expected.code_size) << line;
      ASSERT_EQ(parts.first_word.data(), parts.code.data()) << line;
      ASSERT_EQ(parts.first_word.size(), expected.word_size) << line;
      ASSERT_EQ(!parts.comment.empty(), expected.has_comment) << line;
      if (expected.has_comment) {
        ASSERT_EQ(parts.comment.data(), view.data() + expected.comment_at) << line;
        ASSERT_EQ(parts.comment.size(), expected.comment_size) << line;
      }
    }
  }
}
