// The open document kept through the editor's changes: after any run of
// changes, its lines, line ends and classes are those of the same text
// split and classified afresh (the model: ReplaceRange and SplitLines on
// the whole text, ClassOfLine on each line).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lsp/document_lines.h"
#include "lsp/document_text.h"

namespace {

void ExpectSameAsFresh(const DocumentLines& kept, const std::string& text) {
  const std::vector<LineSpan> spans = SplitLines(text);
  ASSERT_EQ(kept.Text(), text);
  ASSERT_EQ(kept.LineCount(), spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    ASSERT_EQ(kept.LineBegin(i), spans[i].begin);
    ASSERT_EQ(kept.LineEnd(i), spans[i].end);
    std::string_view line = std::string_view(text).substr(spans[i].begin, spans[i].end - spans[i].begin);
    ASSERT_EQ(kept.Line(i), line);
    ASSERT_EQ(kept.LineEndOf(i), std::string_view(text).substr(spans[i].end, spans[i].next - spans[i].end));
    line = line.substr(0, line.find('\x1a'));
    const LineClass fresh = ClassOfLine(line);
    const LineClass& held = kept.ClassOf(i);
    EXPECT_EQ(held.kind, fresh.kind);
    EXPECT_EQ(held.code_begin, fresh.code_begin);
    EXPECT_EQ(held.code_size, fresh.code_size);
    EXPECT_EQ(held.comment_size, fresh.comment_size);
    EXPECT_EQ(held.flush_left, fresh.flush_left);
    EXPECT_EQ(held.steps, fresh.steps);
    EXPECT_EQ(held.step_what, fresh.step_what);
    EXPECT_EQ(held.step_kind, fresh.step_kind);
    EXPECT_EQ(held.dollar_in_comment, fresh.dollar_in_comment);
  }
  EXPECT_EQ(kept.EndMark(), text.find('\x1a'));
  EXPECT_EQ(kept.FirstNul(), text.find('\0'));
}

}  // namespace

TEST(LspDocumentLines, ChangesKeepLinesAndClassesAsFresh) {
  struct Change {
    TextPosition from, to;
    std::string text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Change> changes;
  };
  const std::vector<Case> cases = {
      {"typed onto the empty last line, then Enter", "IF X THEN\nNEXT I\n",
       {{{2, 0}, {2, 0}, "END IF"}, {{2, 6}, {2, 6}, "\n"}}},
      {"lines laid out from the last up", "IF X THEN\nPRINT 1\nEND IF\n",
       {{{2, 0}, {2, 6}, "    END IF"}, {{1, 0}, {1, 7}, "        PRINT 1"}, {{0, 0}, {0, 9}, "    IF X THEN"}}},
      {"an LF after a CR joins them into one line end", "A\rB\n", {{{1, 0}, {1, 0}, "\n"}}},
      {"a CR before an LF", "A\nB\n", {{{0, 1}, {0, 1}, "\r"}}},
      {"lines joined", "IF A THEN\nX\nEND IF\n", {{{0, 9}, {2, 0}, " "}}},
      {"a Ctrl-Z typed and taken away", "A\nB\nC\n", {{{1, 0}, {1, 0}, "\x1a"}, {{1, 0}, {1, 1}, ""}}},
      {"a NUL", "A\nB\n", {{{1, 1}, {1, 1}, std::string(1, '\0')}}},
      {"past the end", "A", {{{5, 0}, {9, 9}, "\nFOR I = 1 TO 2"}}},
      {"the end before the start", "ABC\nDEF\n", {{{1, 2}, {0, 1}, "x"}}},
      {"whole text emptied", "A\nB\n", {{{0, 0}, {9, 0}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentLines kept(c.text);
    std::string model = c.text;
    for (const Change& change : c.changes) {
      kept.Replace(change.from, change.to, change.text, PositionEncoding::kUtf16);
      ReplaceRange(model, change.from, change.to, change.text, PositionEncoding::kUtf16);
      ExpectSameAsFresh(kept, model);
    }
  }
}

// Many changes at random places, of random pieces with every kind of line
// end, against the model after each; from a text held as it came and from
// one with room after it, as a message's body has, and now and then a
// piece longer than the room the text keeps for changes.
TEST(LspDocumentLines, RandomChangesKeepLinesAndClassesAsFresh) {
  std::mt19937 random(31);
  const std::vector<std::string> pieces = {"\n", "\r", "\r\n", "IF A THEN", "END IF", "x", "' c", "é", "😀",
                                           "FOR I = 1 TO 2", "NEXT", "", "\x1a", "  ", std::string(1, '\0')};
  for (const size_t room : {size_t{0}, size_t{100}}) {
    SCOPED_TRACE(room);
    std::string model = "IF A THEN\r\nPRINT 1\nEND IF\r";
    std::string held = model;
    held.reserve(model.size() + room);
    DocumentLines kept(std::move(held));
    for (int round = 0; round < 2000; ++round) {
      const size_t lines = SplitLines(model).size();
      auto place = [&] {
        return TextPosition{random() % (lines + 1), random() % 12};
      };
      const TextPosition from = place(), to = place();
      std::string text;
      for (int k = random() % 4; k > 0; --k) text += pieces[random() % pieces.size()];
      if (round % 500 == 499) text = "X = 1\n" + std::string(70000, 'y');
      kept.Replace(from, to, text, PositionEncoding::kUtf16);
      ReplaceRange(model, from, to, text, PositionEncoding::kUtf16);
      ExpectSameAsFresh(kept, model);
      if (HasFatalFailure()) return;
    }
  }
}

// Whether a line's code holds a block statement, by the rule the structure
// reads: an opener, a closer or a branch as the first word of a statement
// of the code, not in its comment, not as part of a longer word.
TEST(LspLineClass, StepsWhereTheCodeHoldsABlockStatement) {
  const struct {
    const char* line;
    bool steps;
  } cases[] = {
      {"PRINT 1", false},
      {"FOR I = 1 TO 3", true},
      {"  next i", true},
      {"X = 1: LOOP", true},
      {"ELSE", true},
      {"CASE 2", true},
      {"END IF", true},
      {"END", false},
      {"SUBTOTAL = 5", false},
      {"PRINT 1 ' FOR I = 1 TO 3", false},
      {"REM WHILE X", false},
      {"IF A THEN PRINT 1", false},
      {"IF A THEN", true},
      {"", false},
      {"PRINT \"DO\"", false},
      {"ELSEIF B THEN", true},
      {"FOR I = 1 TO 2: FOR J = 1 TO 2", true},
      {"NEXT J, I", true},
      {"END SELECT", true},
      {"SELECT CASE X", true},
      {"DEF FNA (X)", true},
  };
  for (const auto& c : cases) {
    const LineClass line_class = ClassOfLine(c.line);
    EXPECT_EQ(line_class.steps > 0, c.steps) << c.line;
    // The steps it gives are those the structure's own reading finds.
    std::string scratch;
    const std::string_view code = ClassifiedOf(EngineLine(c.line, line_class, scratch), line_class).parts.code;
    const LineShape read = ShapeOf(code), kept = ShapeOfLine(code, line_class);
    ASSERT_EQ(kept.count, read.count) << c.line;
    for (size_t i = 0; i < std::min<size_t>(read.count, LineShape::kRoom); ++i) {
      EXPECT_EQ(kept.steps[i].what, read.steps[i].what) << c.line;
      EXPECT_EQ(kept.steps[i].kind, read.steps[i].kind) << c.line;
      EXPECT_EQ(kept.steps[i].else_if, read.steps[i].else_if) << c.line;
    }
  }
}

// Whether a line's comment holds a $ (where a metacommand may stand): a $
// in the code, or in a string, is none.
TEST(LspLineClass, DollarInTheCommentOnly) {
  const struct {
    const char* line;
    bool dollar;
  } cases[] = {
      {"' $INCLUDE: 'a.bi'", true},
      {"REM $DYNAMIC", true},
      {"A$ = \"x\" ' name", false},
      {"PRINT \"'$\"", false},
      {"X = 1 ' costs $5", true},
      {"PRINT A$", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassOfLine(c.line).dollar_in_comment, c.dollar) << c.line;
}
