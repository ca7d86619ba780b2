// Keyword case: a table of lines, each with the text every case must give,
// written out by hand from the rules: a keyword is a whole word of the
// table in code; strings, comments (but a metacommand at their start),
// DATA items, names holding a keyword, numbers and labels stay as typed,
// and so does REM; camel is the first letter of each word (and the first
// after an underscore or dollar sign) in upper case, the rest in lower.
#include "indent/keyword_case.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/text_reader.h"
#include "indent/keyword_table.h"

namespace {

std::string Cased(std::string line, KeywordCase keyword_case, bool no_prefix = false) {
  SetKeywordCase(line.data(), line.size(), keyword_case, no_prefix);
  return line;
}

struct Case {
  const char* what;
  const char* line;
  const char* upper;
  const char* lower;
  const char* camel;
};

const std::vector<Case> kCases = {
    // Every kind of statement.
    {"print", "print x", "PRINT x", "print x", "Print x"},
    {"block if", "if a then", "IF a THEN", "if a then", "If a Then"},
    {"end if", "End iF", "END IF", "end if", "End If"},
    {"select case", "select case k", "SELECT CASE k", "select case k", "Select Case k"},
    {"case is", "case is < 3", "CASE IS < 3", "case is < 3", "Case Is < 3"},
    {"for next", "FOR i = 1 TO 10 STEP 2: NEXT i", "FOR i = 1 TO 10 STEP 2: NEXT i",
     "for i = 1 to 10 step 2: next i", "For i = 1 To 10 Step 2: Next i"},
    {"do loop", "do while x < 5: loop until x", "DO WHILE x < 5: LOOP UNTIL x",
     "do while x < 5: loop until x", "Do While x < 5: Loop Until x"},
    {"while wend", "WHILE k: WEND", "WHILE k: WEND", "while k: wend", "While k: Wend"},
    {"sub", "sub Greet (who$) static", "SUB Greet (who$) STATIC", "sub Greet (who$) static",
     "Sub Greet (who$) Static"},
    {"declare function", "DECLARE FUNCTION Area! (r AS SINGLE)", "DECLARE FUNCTION Area! (r AS SINGLE)",
     "declare function Area! (r as single)", "Declare Function Area! (r As Single)"},
    {"dim shared", "dim shared a(10) as integer", "DIM SHARED a(10) AS INTEGER",
     "dim shared a(10) as integer", "Dim Shared a(10) As Integer"},
    {"type", "type Spot: x as long: end type", "TYPE Spot: x AS LONG: END TYPE",
     "type Spot: x as long: end type", "Type Spot: x As Long: End Type"},
    {"def fn", "DEF FNsq (x) = x * x", "DEF FNsq (x) = x * x", "def FNsq (x) = x * x", "Def FNsq (x) = x * x"},
    {"open", "open f$ for input as #1", "OPEN f$ FOR INPUT AS #1", "open f$ for input as #1",
     "Open f$ For Input As #1"},
    {"print # without a blank", "print#1, a", "PRINT#1, a", "print#1, a", "Print#1, a"},
    {"line input", "line input #1, l$", "LINE INPUT #1, l$", "line input #1, l$", "Line Input #1, l$"},
    {"on error goto", "on error goto Handler", "ON ERROR GOTO Handler", "on error goto Handler",
     "On Error Goto Handler"},
    {"operators", "if a and not b or c mod 2 xor d then", "IF a AND NOT b OR c MOD 2 XOR d THEN",
     "if a and not b or c mod 2 xor d then", "If a And Not b Or c Mod 2 Xor d Then"},
    // Type-suffixed keywords; a suffix the table does not list makes a name.
    {"string functions", "a$ = left$(b$, 2) + mid$(b$, 3) + chr$(65)", "a$ = LEFT$(b$, 2) + MID$(b$, 3) + CHR$(65)",
     "a$ = left$(b$, 2) + mid$(b$, 3) + chr$(65)", "a$ = Left$(b$, 2) + Mid$(b$, 3) + Chr$(65)"},
    {"name$ is a name", "name$ = \"x\": name a$ as b$", "name$ = \"x\": NAME a$ AS b$",
     "name$ = \"x\": name a$ as b$", "name$ = \"x\": Name a$ As b$"},
    {"inkey$ and timer", "k$ = inkey$: t = timer", "k$ = INKEY$: t = TIMER", "k$ = inkey$: t = timer",
     "k$ = Inkey$: t = Timer"},
    // Strings.
    {"keywords in a string", "PRINT \"if you print, then goto\"", "PRINT \"if you print, then goto\"",
     "print \"if you print, then goto\"", "Print \"if you print, then goto\""},
    {"string not closed", "print \"open if", "PRINT \"open if", "print \"open if", "Print \"open if"},
    {"two strings", "print \"a\"; tab(3); \"end\"", "PRINT \"a\"; TAB(3); \"end\"", "print \"a\"; tab(3); \"end\"",
     "Print \"a\"; Tab(3); \"end\""},
    // DATA items, up to a colon.
    {"data", "data print, if, \"then\", 1e3", "DATA print, if, \"then\", 1e3", "data print, if, \"then\", 1e3",
     "Data print, if, \"then\", 1e3"},
    {"data then a statement", "DATA next, \"a:b\": read x", "DATA next, \"a:b\": READ x",
     "data next, \"a:b\": read x", "Data next, \"a:b\": Read x"},
    {"data after a line number", "20 data goto", "20 DATA goto", "20 data goto", "20 Data goto"},
    {"data after a label", "Table: data print", "Table: DATA print", "Table: data print", "Table: Data print"},
    {"an element of a TYPE", "player(i).color = 0: if p.x then", "player(i).color = 0: IF p.x THEN",
     "player(i).color = 0: if p.x then", "player(i).color = 0: If p.x Then"},
    {"data as the word of a name", "x = data1 + print.x", "x = data1 + print.x", "x = data1 + print.x",
     "x = data1 + print.x"},
    // Comments.
    {"apostrophe comment", "x = 1 ' print it then", "x = 1 ' print it then", "x = 1 ' print it then",
     "x = 1 ' print it then"},
    {"rem comment", "cls: rem print it", "CLS: rem print it", "cls: rem print it", "Cls: rem print it"},
    {"REM keeps its case", "REM goto end", "REM goto end", "REM goto end", "REM goto end"},
    {"rem$ starts a comment", "REM$ print", "REM$ print", "REM$ print", "REM$ print"},
    {"remark is a name", "remark = 1: print remark", "remark = 1: PRINT remark", "remark = 1: print remark",
     "remark = 1: Print remark"},
    {"metacommand after an apostrophe", "'$include: 'qb.bi'", "'$INCLUDE: 'qb.bi'", "'$include: 'qb.bi'",
     "'$Include: 'qb.bi'"},
    {"metacommand after REM", "REM $Dynamic print", "REM $DYNAMIC print", "REM $dynamic print",
     "REM $Dynamic print"},
    {"metacommand after blanks", "'   $static", "'   $STATIC", "'   $static", "'   $Static"},
    {"not a metacommand", "' see $include and print", "' see $include and print",
     "' see $include and print", "' see $include and print"},
    {"a QB64 metacommand is no comment's", "' $console", "' $console", "' $console", "' $console"},
    // QB64's metacommands, on a line of their own.
    {"$console", "$console:only", "$CONSOLE:only", "$console:only", "$Console:only"},
    {"$if", "$if win then", "$IF win THEN", "$if win then", "$If win Then"},
    {"$end if", "$END IF", "$END IF", "$end if", "$End If"},
    {"$error text", "$error print is wrong", "$ERROR print is wrong", "$error print is wrong",
     "$Error print is wrong"},
    {"a metacommand's word runs on", "$noprefix2declare sub", "$noprefix2declare sub", "$noprefix2declare sub",
     "$noprefix2declare sub"},
    {"unknown metacommand", "$frobnicate print", "$frobnicate print", "$frobnicate print", "$frobnicate print"},
    // Names holding keywords.
    {"names", "PRINTER$ = Endless + forty + ifx + to_do", "PRINTER$ = Endless + forty + ifx + to_do",
     "PRINTER$ = Endless + forty + ifx + to_do", "PRINTER$ = Endless + forty + ifx + to_do"},
    {"suffixed keyword names", "print% = 1: len& = 2", "print% = 1: len& = 2", "print% = 1: len& = 2",
     "print% = 1: len& = 2"},
    // Numbers, line numbers and labels.
    {"numbers", "x = &hff + &o17 + 1e-3 + 2d5 + .5e1", "x = &hff + &o17 + 1e-3 + 2d5 + .5e1",
     "x = &hff + &o17 + 1e-3 + 2d5 + .5e1", "x = &hff + &o17 + 1e-3 + 2d5 + .5e1"},
    {"line number", "100 goto 100", "100 GOTO 100", "100 goto 100", "100 Goto 100"},
    {"label", "Finish: end", "Finish: END", "Finish: end", "Finish: End"},
    {"label alone", "PrintAll:", "PrintAll:", "PrintAll:", "PrintAll:"},
    // QB64's words.
    {"underscored", "_display: _limit 60: screen _newimage(640, 480, 32)", "_DISPLAY: _LIMIT 60: SCREEN _NEWIMAGE(640, 480, 32)",
     "_display: _limit 60: screen _newimage(640, 480, 32)", "_Display: _Limit 60: Screen _Newimage(640, 480, 32)"},
    {"underscored with $", "p$ = _clipboard$", "p$ = _CLIPBOARD$", "p$ = _clipboard$", "p$ = _Clipboard$"},
    {"no prefix without $NOPREFIX", "display: limit 60", "display: limit 60", "display: limit 60",
     "display: limit 60"},
    {"OpenGL", "_glvertex2f 0, 1", "_GLVERTEX2F 0, 1", "_glvertex2f 0, 1", "_glVertex2f 0, 1"},
    {"a lone underscore", "print a; _", "PRINT a; _", "print a; _", "Print a; _"},
    // Bytes that are no ASCII letters.
    {"tabs and code page 437", "\tprint \"\x82\x8a\" \xb3 if", "\tPRINT \"\x82\x8a\" \xb3 IF",
     "\tprint \"\x82\x8a\" \xb3 if", "\tPrint \"\x82\x8a\" \xb3 If"},
    {"empty", "", "", "", ""},
};

TEST(KeywordCase, TableOfLines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Cased(c.line, KeywordCase::kKeep), c.line);
    EXPECT_EQ(Cased(c.line, KeywordCase::kUpper), c.upper);
    EXPECT_EQ(Cased(c.line, KeywordCase::kLower), c.lower);
    EXPECT_EQ(Cased(c.line, KeywordCase::kCamel), c.camel);
    // Each case of the result of any other gives the same text.
    for (const char* from : {c.upper, c.lower, c.camel}) {
      EXPECT_EQ(Cased(from, KeywordCase::kUpper), c.upper);
      EXPECT_EQ(Cased(from, KeywordCase::kLower), c.lower);
      EXPECT_EQ(Cased(from, KeywordCase::kCamel), c.camel);
    }
  }
}

TEST(KeywordCase, NoPrefixForTheWholeProgram) {
  struct Line {
    const char* line;
    const char* upper;  // in a program that says $NOPREFIX on any line
  };
  // QB64 reads $NOPREFIX for the whole program: its words are keywords
  // without their underscore on every line, before the one that says it
  // as after it; in a program that does not say it, they are names.
  const std::vector<Line> program = {
      {"display: _limit 30", "DISPLAY: _LIMIT 30"},
      {"$noprefix", "$NOPREFIX"},
      {"display: limit 30: _display", "DISPLAY: LIMIT 30: _DISPLAY"},
      {"screen newimage(8, 8, 32): c& = rgb32(1, 2, 3)", "SCREEN NEWIMAGE(8, 8, 32): c& = RGB32(1, 2, 3)"},
      {"glvertex2f 0, 1: displayed = 1", "GLVERTEX2F 0, 1: displayed = 1"},
  };
  for (const Line& line : program) {
    EXPECT_EQ(Cased(line.line, KeywordCase::kUpper, true), line.upper);
    EXPECT_EQ(SaysNoPrefix(line.line), std::string(line.line) == "$noprefix") << line.line;
  }
  EXPECT_EQ(Cased("display: _limit 30", KeywordCase::kUpper, false), "display: _LIMIT 30");
  EXPECT_EQ(Cased("$noprefix", KeywordCase::kUpper, false), "$NOPREFIX");
  EXPECT_EQ(Cased("display", KeywordCase::kCamel, true), "Display");
  EXPECT_EQ(Cased("glvertex2f", KeywordCase::kCamel, true), "glVertex2f");
  // A QuickBasic word is one with or without $NOPREFIX (WIDTH and _WIDTH).
  EXPECT_EQ(Cased("width 80", KeywordCase::kUpper, false), "WIDTH 80");
}

// Which lines say $NOPREFIX: the metacommand where a statement starts, in
// any letter case; not in a string, a comment, DATA, nor a longer word.
TEST(KeywordCase, LinesThatSayNoPrefix) {
  const std::vector<std::pair<const char*, bool>> lines = {
      {"$NOPREFIX", true},
      {"$noprefix", true},
      {"  $NoPrefix  ", true},
      {"10 $noprefix", true},
      {"x = 1: $noprefix", true},
      {"$NOPREFIX ' keywords without the underscore", true},
      {"PRINT \"$NOPREFIX\"", false},
      {"' $NOPREFIX", false},
      {"REM $NOPREFIX", false},
      {"DATA $NOPREFIX", false},
      {"$NOPREFIXED", false},
      {"$NOPREFIX2", false},
      {"$NOPREFI", false},
      {"x$NOPREFIX = 1", false},
      {"PRINT $NOPREFIX", false},
      {"NOPREFIX", false},
      {"", false},
  };
  for (const auto& [line, says] : lines) EXPECT_EQ(SaysNoPrefix(line), says) << line;
}

// A program says it when any of its lines does, from the first to the
// last; a byte-order mark before the first line is none of its text.
TEST(KeywordCase, AnyLineOfTheProgramSaysNoPrefix) {
  const std::vector<std::pair<std::string, bool>> programs = {
      {"$NOPREFIX\r\nPRINT 1\r\n", true},
      {"PRINT 1\r\nDISPLAY\r\n$NoPrefix", true},
      {"\xEF\xBB\xBF$noprefix\n", true},
      {"PRINT 1\n\xEF\xBB\xBF$noprefix\n", false},  // a mark inside is a byte of the line
      {"PRINT \"$NOPREFIX\"\n' $NOPREFIX\nDATA $NOPREFIX\n", false},
      {"PRINT 1\x1a$NOPREFIX\n", false},  // after the Ctrl-Z that ends the text
      {"PRINT 1\r$NOPREFIX", true},
      {"", false},
      {std::string(40000, 'x') + "\n$NOPREFIX\n", false},  // not read past a line too long
  };
  for (const auto& [program, says] : programs) {
    TextReader lines(program);
    EXPECT_EQ(AnyLineSaysNoPrefix(lines), says) << program.substr(0, 60);
  }
}

TEST(KeywordCase, ValueNames) {
  for (const char* name : {"keep", "upper", "lower", "camel"}) {
    const auto value = KeywordCaseNamed(name);
    ASSERT_TRUE(value) << name;
    EXPECT_STREQ(KeywordCaseName(*value), name);
  }
  for (const char* name : {"", "Upper", "UPPER", "mixed", "none", "keep "})
    EXPECT_FALSE(KeywordCaseNamed(name)) << name;
}

// The table's words, read as data: each spelled as the rules of its file
// say, none twice, and no QB64 word that drops its underscore would make a
// line start as the layout's flush-left rules look for (SUB, FUNCTION,
// DECLARE, DIM, END), so that $NOPREFIX never moves a line.
TEST(KeywordCase, TableWords) {
  std::vector<std::string> seen;
  size_t words = 0;
  for (const KeywordGroup& group : KeywordGroups()) {
    std::string all = group.words;
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), ' ') << group.what;
    size_t at = 0;
    while (at < all.size()) {
      const size_t end = all.find(' ', at);
      const std::string word = all.substr(at, end - at);
      at = end + 1;
      ++words;
      SCOPED_TRACE(word);
      ASSERT_FALSE(word.empty());
      std::string upper = word;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (const std::string& other : seen) EXPECT_NE(other, upper);
      seen.push_back(upper);
      const bool opengl = word.starts_with("_gl");
      if (!opengl) {
        // Camel by rule: upper after the start, _ or $; lower elsewhere.
        bool up = true;
        for (char ch : word) {
          if (std::isalpha(static_cast<unsigned char>(ch))) {
            EXPECT_EQ(ch, up ? std::toupper(ch) : std::tolower(ch));
            up = false;
          } else {
            up = ch == '_' || ch == '$';
          }
        }
      }
      if (group.kind == KeywordKind::kUnderscored) {
        ASSERT_EQ(word[0], '_');
        for (const char* rule : {"SUB", "FUNCTION", "DECLARE", "DIM", "END"})
          EXPECT_FALSE(upper.substr(1).starts_with(rule));
      }
      if (group.kind == KeywordKind::kMeta || group.kind == KeywordKind::kCommentMeta) {
        EXPECT_EQ(word[0], '$');
      }
      EXPECT_TRUE(IsKeywordInAnyCase(word));
      EXPECT_TRUE(IsKeywordInAnyCase(upper));
    }
  }
  // The reference pages list several hundred words in all.
  EXPECT_GT(words, 800u);
  EXPECT_FALSE(IsKeywordInAnyCase("PRINTER"));
  EXPECT_TRUE(IsKeywordInAnyCase("display"));  // _DISPLAY without its underscore
}

}  // namespace
