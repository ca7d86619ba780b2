#include "indent/statement_classifier.h"

#include <gtest/gtest.h>

#include "indent/line_splitter.h"

TEST(ClassifyStatement, Table) {
  struct Case {
    std::string code;
    StatementClass expected;
  } cases[] = {
      {"IF x > 0 THEN", Opener},
      {"IF x > 0 THEN PRINT x", Plain},
      {"if x > 0 then", Opener},  // keyword tests ignore case
      {"If x > 0 Then", Opener},
      {"IF(x > 0)THEN", Plain},
      {"ELSEIF y THEN", Continuation},
      {"ELSE", Continuation},
      {"CASE ELSE", Continuation},
      {"END", Plain},
      {"end", Plain},
      {"End", Plain},
      {"END IF", Closer},
      {"end if", Closer},
      {"End Sub", Closer},
      {"DEF SEG", Plain},
      {"DEF SEG = &HB800", Plain},
      {"def seg", Plain},
      {"DEF FNsq (x) = x * x", Plain},
      {"DEF FNsq (x)", Opener},
      {"DEFINT A-Z", Plain},
      {"DO WHILE x < 5", Opener},
      {"LOOP UNTIL x = 5", Closer},
      {"NEXT i, j", Closer},
      {"FOR i = 1 TO 3", Opener},
      {"10 FOR i = 1 TO 3", Plain},
      {"Top: FOR i = 1 TO 3", Plain},
      {"ENDIF", Plain},
      {"SELECT CASE x", Opener},
      {"SUB Report (t%)", Opener},
      {"FUNCTION F%", Opener},
      {"TYPE Point", Opener},
      {"WHILE k < 10", Opener},
      {"WEND", Closer},
      {"DECLARE SUB Report (t%)", Plain},
      {"EXIT FOR", Plain},
      {"NEXT: x = 1", Plain},  // the first word is "NEXT:"
      // Loops closed on their own line open nothing.
      {"FOR i = 1 TO 3: PRINT i: NEXT", Plain},
      {"FOR I = 0 TO 15: P(I) = I: NEXT I", Plain},
      {"WHILE TIMER < T: WEND", Plain},
      {"DO WHILE INKEY$ = \"\": LOOP", Plain},
      {"DO: LOOP UNTIL done", Plain},
      {"For i = 1 To 3: Print i: Next", Plain},
      {"FOR i = 1 TO 2: FOR j = 1 TO 2: NEXT j, i", Plain},
      {"FOR i = 1 TO 2: FOR j = 1 TO 2: NEXT j", Opener},
      {"FOR i = 1 TO 3: PRINT \"a: NEXT\"", Opener},
      {"FOR i = 1 TO 3: NEXTVAL = 1", Opener},
      {"DO: x = x + 1", Plain},  // the first word is "DO:"
      {"DO : x = x + 1", Opener},
  };
  for (const Case& c : cases) {
    std::string code = c.code, comment, word;
    SplitCodeAndComment(code, comment, word);
    StatementClass kind = static_cast<StatementClass>(99);
    ClassifyStatement(code, word, kind);
    EXPECT_EQ(kind, c.expected) << c.code;
  }
}

TEST(ClassifyStatement, EndWithACommentIsPlain) {
  std::string code = "END ' stop", comment, word;
  SplitCodeAndComment(code, comment, word);
  StatementClass kind;
  ClassifyStatement(code, word, kind);
  EXPECT_EQ(kind, Plain);
}
