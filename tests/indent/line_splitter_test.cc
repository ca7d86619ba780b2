#include "indent/line_splitter.h"

#include <gtest/gtest.h>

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
