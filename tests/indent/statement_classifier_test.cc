#include "indent/statement_classifier.h"

#include <gtest/gtest.h>

#include "indent/line_splitter.h"

TEST(ClassifyStatement, Table) {
  struct Case {
    std::string code;
    StatementClass expected;
  } cases[] = {
      {"IF x > 0 THEN", StatementClass::kOpener},
      {"IF x > 0 THEN PRINT x", StatementClass::kPlain},
      {"if x > 0 then", StatementClass::kOpener},  // keyword tests ignore case
      {"If x > 0 Then", StatementClass::kOpener},
      {"IF(x > 0)THEN", StatementClass::kPlain},
      {"ELSEIF y THEN", StatementClass::kContinuation},
      {"ELSE", StatementClass::kContinuation},
      {"CASE ELSE", StatementClass::kContinuation},
      {"END", StatementClass::kPlain},
      {"end", StatementClass::kPlain},
      {"End", StatementClass::kPlain},
      {"END IF", StatementClass::kCloser},
      {"end if", StatementClass::kCloser},
      {"End Sub", StatementClass::kCloser},
      {"DEF SEG", StatementClass::kPlain},
      {"DEF SEG = &HB800", StatementClass::kPlain},
      {"def seg", StatementClass::kPlain},
      {"DEF FNsq (x) = x * x", StatementClass::kPlain},
      {"DEF FNsq (x)", StatementClass::kOpener},
      {"DEFINT A-Z", StatementClass::kPlain},
      {"DO WHILE x < 5", StatementClass::kOpener},
      {"LOOP UNTIL x = 5", StatementClass::kCloser},
      {"NEXT i, j", StatementClass::kCloser},
      {"FOR i = 1 TO 3", StatementClass::kOpener},
      {"10 FOR i = 1 TO 3", StatementClass::kPlain},
      {"Top: FOR i = 1 TO 3", StatementClass::kPlain},
      {"ENDIF", StatementClass::kPlain},
      {"SELECT CASE x", StatementClass::kOpener},
      {"SUB Report (t%)", StatementClass::kOpener},
      {"FUNCTION F%", StatementClass::kOpener},
      {"TYPE Point", StatementClass::kOpener},
      {"WHILE k < 10", StatementClass::kOpener},
      {"WEND", StatementClass::kCloser},
      {"DECLARE SUB Report (t%)", StatementClass::kPlain},
      {"EXIT FOR", StatementClass::kPlain},
      {"NEXT: x = 1", StatementClass::kPlain},  // the first word is "NEXT:"
      // Loops closed on their own line open nothing.
      {"FOR i = 1 TO 3: PRINT i: NEXT", StatementClass::kPlain},
      {"FOR I = 0 TO 15: P(I) = I: NEXT I", StatementClass::kPlain},
      {"WHILE TIMER < T: WEND", StatementClass::kPlain},
      {"DO WHILE INKEY$ = \"\": LOOP", StatementClass::kPlain},
      {"DO: LOOP UNTIL done", StatementClass::kPlain},
      {"For i = 1 To 3: Print i: Next", StatementClass::kPlain},
      {"FOR i = 1 TO 2: FOR j = 1 TO 2: NEXT j, i", StatementClass::kPlain},
      {"FOR i = 1 TO 2: FOR j = 1 TO 2: NEXT j", StatementClass::kOpener},
      {"FOR i = 1 TO 3: PRINT \"a: NEXT\"", StatementClass::kOpener},
      {"FOR i = 1 TO 3: NEXTVAL = 1", StatementClass::kOpener},
      {"DO: x = x + 1", StatementClass::kPlain},  // the first word is "DO:"
      {"DO : x = x + 1", StatementClass::kOpener},
  };
  for (const Case& c : cases) {
    const LineParts parts = SplitCodeAndComment(c.code);
    EXPECT_EQ(ClassifyStatement(parts.code, parts.first_word), c.expected) << c.code;
  }
}

TEST(ClassifyStatement, EndWithACommentIsPlain) {
  const LineParts parts = SplitCodeAndComment("END ' stop");
  EXPECT_EQ(ClassifyStatement(parts.code, parts.first_word), StatementClass::kPlain);
}
