#include "indent/line_reindenter.h"

#include "indent/reindent_line.h"

#include <gtest/gtest.h>

#include "indent/format_error.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

// Formats the lines through the whole program and returns the new source.
std::string FormatThroughRun(const Lines& source, const std::string& width,
                             FakeRun& run) {
  run.fake.files.Put("PROG.BAS", CrLf(source));
  EXPECT_EQ(run.Run("PROG " + width), 0);
  return run.fake.files.Data("PROG.BAS");
}

}  // namespace

TEST(FormatPass, BlocksCommentsAndFlushLeftLines) {
  const Lines source = {
      "DECLARE SUB Report (total%)",
      "' Sums the scores",
      "DIM score(5)",
      "total% = 0",
      "FOR i = 1 TO 5",
      "IF score(i) > 0 THEN",
      "total% = total% + score(i)   ' count it",
      "ELSE",
      "PRINT \"skip\"",
      "END IF",
      "NEXT i",
      "",
      "Finish:",
      "Report total%",
      "END",
      "SUB Report (total%)",
      "SELECT CASE total%",
      "CASE 0",
      "REM nothing counted",
      "PRINT \"none\"",
      "CASE ELSE",
      "PRINT total%",
      "END SELECT",
      "END SUB",
  };
  const Lines formatted = {
      "DECLARE SUB Report (total%)",
      "' Sums the scores",
      "DIM score(5)",
      "    total% = 0",
      "    FOR i = 1 TO 5",
      "        IF score(i) > 0 THEN",
      "            total% = total% + score(i)          ' count it",
      "        ELSE",
      "            PRINT \"skip\"",
      "        END IF",
      "    NEXT i",
      "  ",
      "Finish:",
      "    Report total%",
      "END",
      "SUB Report (total%)",
      "        SELECT CASE total%",
      "        CASE 0",
      "          REM nothing counted",
      "            PRINT \"none\"",
      "        CASE ELSE",
      "            PRINT total%",
      "        END SELECT",
      "END SUB",
  };
  FakeRun run;
  EXPECT_EQ(FormatThroughRun(source, "", run), CrLf(formatted));
  EXPECT_EQ(run.fake.files.Data("PROG.BAK"), CrLf(source));
  EXPECT_TRUE(run.fake.terminal.tones.empty());
}

TEST(FormatPass, NestingErrorsAreMarkedWithTwoTones) {
  const Lines source = {"FOR i = 1 TO 3", "PRINT i", "NEXT i", "NEXT j",
                        "DO", "x = x + 1"};
  const Lines formatted = {"  FOR i = 1 TO 3", "    PRINT i", "  NEXT i",
                           "NEXT j", kMarker, "  DO", "    x = x + 1",
                           kMarker};
  FakeRun run;
  EXPECT_EQ(FormatThroughRun(source, "2", run), CrLf(formatted));
  using Tones = std::vector<std::pair<int, int>>;
  EXPECT_EQ(run.fake.terminal.tones,
            (Tones{{555, 5}, {333, 9}, {555, 5}, {333, 9}}));
}

TEST(FormatPass, CommentGridAndFlushLeftRules) {
  const Lines source = {"WHILE k < 10",         "tot = 12 ' at 16",
                        "total = 1 ' at 17",    "DIM v(3) ' vector",
                        "PRINT k ' see below:", "END ' stop",
                        "SUBTOTAL = 0",         "WEND",
                        "ELSE"};
  const Lines formatted = {"    WHILE k < 10",
                           "        tot = 12                ' at 16",
                           "        total = 1               ' at 17",
                           "DIM v(3)                ' vector",
                           "PRINT k ' see below:",
                           "        END     ' stop",
                           "SUBTOTAL = 0",
                           "    WEND",
                           "ELSE"};
  FakeRun run;
  EXPECT_EQ(FormatThroughRun(source, "", run), CrLf(formatted));
  EXPECT_TRUE(run.fake.terminal.tones.empty());  // ELSE at level 0 is no error
}

TEST(FormatPass, CloserAtLevelZeroOnTheLastLineGivesOneMarker) {
  FakeRun run;
  EXPECT_EQ(FormatThroughRun({"x = 1", "WEND"}, "", run),
            CrLf({"    x = 1", "WEND", kMarker}));
  EXPECT_EQ(run.fake.terminal.tones.size(), 2u);
}

TEST(FormatPass, TitleCaseProgramsAndOneLineLoopsNestCleanly) {
  const Lines source = {"If x > 0 Then", "For i = 1 To 3: Print i: Next i",
                        "Print x ' 5\" disk", "End If", "end"};
  FakeRun run;
  EXPECT_EQ(FormatThroughRun(source, "2", run),
            CrLf({"  If x > 0 Then", "    For i = 1 To 3: Print i: Next i",
                  "    Print x     ' 5\" disk", "  End If", "  end"}));
  EXPECT_TRUE(run.fake.terminal.tones.empty());
}

// A re-indenter whose level is `level`, reached as a program reaches it:
// through lines that open a block.
LineReindenter AtLevel(int width, int level) {
  LineReindenter reindenter(width);
  const ClassifiedLine opener = ClassifyLine("DO");
  for (int i = 0; i < level; ++i) ReindentLine(reindenter, opener);
  EXPECT_EQ(reindenter.level(), level);
  return reindenter;
}

TEST(ReindentLine, CommentLinesAndBlankLines) {
  struct Case {
    std::string line;
    int level;
    std::string expected;
  } cases[] = {
      {"", 0, "  "},
      {"  \t ", 2, std::string(10, ' ')},
      {"REM note", 1, "      REM note"},
      {"  ' note", 1, "' note"},  // an apostrophe comment line goes to column 1
      {"x = 1 '", 0, "    x = 1       '"},
      {"abcdefghijkl '", 0, "    abcdefghijkl                '"},
  };
  for (const Case& c : cases) {
    LineReindenter reindenter = AtLevel(4, c.level);
    EXPECT_EQ(ReindentLine(reindenter, ClassifyLine(c.line)), c.expected) << c.line;
    EXPECT_EQ(reindenter.level(), c.level);
  }
}

TEST(ReindentLine, LimitsEndTheRunWithoutAWrongLine) {
  struct Case {
    std::string line;
    int width, level;
    FormatError::Kind error;
  } cases[] = {
      // 16384 * 2 blanks. (A level or a comment line past the limit
      // cannot be reached: the opening lines before them are too long.)
      {"x = 1", 16384, 1, FormatError::kOverflow},
      {"FOR i = 1 TO 2", 16384, 1, FormatError::kOverflow},
      {"DO", 1, 32765, FormatError::kLineTooLong},
      {"x = 1 " + std::string(32758, 'x'), 4, 0, FormatError::kLineTooLong},
      {"x = 1 '" + std::string(32758, 'x'), 4, 0, FormatError::kLineTooLong},
  };
  for (const Case& c : cases) {
    LineReindenter reindenter = AtLevel(c.width, c.level);
    try {
      ReindentLine(reindenter, ClassifyLine(c.line));
      ADD_FAILURE() << c.line.substr(0, 20);
    } catch (const FormatError& e) {
      EXPECT_EQ(e.kind, c.error) << c.line.substr(0, 20);
    }
    EXPECT_EQ(reindenter.level(), c.level);
  }
  const std::string fits = std::string(32767 - 4, 'x');
  LineReindenter reindenter(4);
  EXPECT_EQ(ReindentLine(reindenter, ClassifyLine(fits)).size(), 32767u);
}

TEST(CheckNesting, BelowZeroOrOpenAtTheEndBreaksAndStartsAgain) {
  struct Case {
    int level;  // before the closing line
    bool last_line, breaks;
  } cases[] = {
      {0, false, true},  // the closer takes the level to -1
      {1, false, false},
      {2, false, false},
      {2, true, true},   // one block still open after the last line
      {1, true, false},
  };
  for (const Case& c : cases) {
    LineReindenter reindenter = AtLevel(4, c.level);
    ReindentLine(reindenter, ClassifyLine("LOOP"));
    EXPECT_EQ(reindenter.CheckNesting(c.last_line), c.breaks) << c.level;
    EXPECT_EQ(reindenter.level(), c.breaks ? 0 : c.level - 1) << c.level;
  }
}

TEST(FormatPass, LineTooLongLeavesTheSourceUnchanged) {
  FakeRun run;
  const std::string source = CrLf({"FOR i = 1 TO 2", "x = 1 " + std::string(32760, 'x')});
  run.fake.files.Put("PROG.BAS", source);
  EXPECT_EQ(run.Run("PROG"), 1);
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), source);
  EXPECT_FALSE(run.fake.files.Has("PROG.BAK"));
  // The work file held the lines before the long one, and went with the
  // failed run.
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
  EXPECT_EQ(run.fake.files.removed.at("PROG.@$@"), CrLf({"    FOR i = 1 TO 2"}));
  // The report follows the last line shown in the pass window.
  EXPECT_EQ(run.Rows()[2], "    FOR i = 1 TO 2");
  EXPECT_EQ(run.Rows()[4],
            "Out of string space in line 0 of module ZUNDREL  at address 0000:0007");
}

TEST(ReindentLine, FlushLeftLinesLoseTheirLeadingBlanks) {
  // Each line laid out at level 1 with 4 blanks a level: a statement
  // stands behind 8 blanks, a closer behind 4, a comment line behind 6.
  struct Case {
    std::string line, expected;
  } cases[] = {
      {"  ' c", "' c"},
      {"Done:", "Done:"},
      {"x = 1 ' see:", "x = 1   ' see:"},  // the grid counts the cut blanks
      {"SUBTOTAL = 0", "SUBTOTAL = 0"},
      {"FUNCTION F", "FUNCTION F"},
      {"END SUB", "END SUB"},
      {"END FUNCTION", "END FUNCTION"},
      {"END", "END"},
      {"END   ", "END"},
      {"DECLARE SUB X", "DECLARE SUB X"},
      {"DIMENSION = 2", "DIMENSION = 2"},
      {"end", "        end"},  // layout rules keep to upper case
      {"Sub Foo", "        Sub Foo"},
      {"END IF", "    END IF"},
      {"x = 1", "        x = 1"},
      {"REM note", "      REM note"},
      {"", "      "},
  };
  for (const Case& c : cases) {
    LineReindenter reindenter = AtLevel(4, 1);
    EXPECT_EQ(ReindentLine(reindenter, ClassifyLine(c.line)), c.expected) << c.line;
  }
}
