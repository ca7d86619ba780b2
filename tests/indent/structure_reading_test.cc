// A line read as tool mode and the editor read it (SourceReading::
// kStructure) beside the DOS program's reading: REM and the flush-left
// words in any letter case and as whole words there, as prefixes in upper
// case here; a byte-order mark before the first line in both; and the
// layout of lines that stand where they are given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indent/line_layout.h"
#include "indent/line_reindenter.h"

namespace {

TEST(StructureReading, CommentsAndFlushLeftWords) {
  struct Case {
    std::string line;
    std::string dos_code, dos_comment;
    bool dos_flush;
    std::string code, comment;  // read for the structure
    bool flush;
  };
  const std::vector<Case> cases = {
      {"rem note", "rem note", "", false, "", "rem note", false},
      {"x = 1: Rem set", "x = 1: Rem set", "", false, "x = 1:", "Rem set", false},
      {"premium = rem.x", "premium = rem.x", "", false, "premium = rem.x", "", false},
      {"PRINT \"rem\"; a", "PRINT \"rem\"; a", "", false, "PRINT \"rem\"; a", "", false},
      {"SUBTOTAL = 5", "SUBTOTAL = 5", "", true, "SUBTOTAL = 5", "", false},
      {"DIMN = TRUE", "DIMN = TRUE", "", true, "DIMN = TRUE", "", false},
      {"DimN = TRUE", "DimN = TRUE", "", false, "DimN = TRUE", "", false},
      {"FUNCTIONS = 2", "FUNCTIONS = 2", "", true, "FUNCTIONS = 2", "", false},
      {"Sub Greet (who$)", "Sub Greet (who$)", "", false, "Sub Greet (who$)", "", true},
      {"dim x(3)", "dim x(3)", "", false, "dim x(3)", "", true},
      {"Declare Function f% ()", "Declare Function f% ()", "", false, "Declare Function f% ()", "", true},
      {"end", "end", "", false, "end", "", true},
      {"End Function", "End Function", "", false, "End Function", "", true},
      {"END  SUB", "END  SUB", "", false, "END  SUB", "", true},
      {"END SUBS = 1", "END SUBS = 1", "", true, "END SUBS = 1", "", false},
      {"END ' stop", "END", "' stop", false, "END", "' stop", false},
      {"end rem stop", "end rem stop", "", false, "end", "rem stop", false},
      {"Done:", "Done:", "", true, "Done:", "", true},
      {"  ' note", "", "' note", true, "", "' note", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ClassifiedLine dos = ClassifyLine(c.line);
    EXPECT_EQ(dos.parts.code, c.dos_code);
    EXPECT_EQ(dos.parts.comment, c.dos_comment);
    EXPECT_EQ(dos.flush_left, c.dos_flush);
    const ClassifiedLine read = ClassifyLine(c.line, SourceReading::kStructure);
    EXPECT_EQ(read.parts.code, c.code);
    EXPECT_EQ(read.parts.comment, c.comment);
    EXPECT_EQ(read.flush_left, c.flush);
  }
}

std::string LaidOut(const std::vector<ClassifiedLine>& lines, const LayoutOptions& options,
                    std::optional<FormatError>* error = nullptr) {
  std::vector<char> buffer((1 << 16) + kLayoutRoomPerLine);
  LaidOutRun run;
  LayOutLines({.lines = lines, .last_line = LastLine::kEndsProgram, .buffer = buffer.data(), .fill = 1 << 16},
              options, run);
  if (error) *error = run.error;
  return std::string(buffer.data(), run.size);
}

const std::string kMark = "\xEF\xBB\xBF";

// The mark is kept before the line and is no part of its first statement,
// in the DOS run's reading and in tool mode's; only on the first line.
TEST(StructureReading, ByteOrderMarkBeforeTheFirstLine) {
  const std::string marked_if = kMark + "IF X THEN", marked_note = kMark + "   ' note", marked_blank = kMark + "  \t",
                    marked_comment = kMark + "x = 1 ' c";
  const ClassifiedLine first = ClassifyLine(marked_if, SourceReading::kDos, true);
  EXPECT_EQ(first.lead, 3);
  EXPECT_EQ(first.parts.code, "IF X THEN");
  EXPECT_EQ(first.kind, StatementClass::kOpener);
  const ClassifiedLine later = ClassifyLine(marked_if, SourceReading::kDos, false);
  EXPECT_EQ(later.lead, 0);
  EXPECT_EQ(later.kind, StatementClass::kPlain);
  const ClassifiedLine read = ClassifyLine(marked_if, SourceReading::kStructure, true);
  EXPECT_EQ(read.lead, 3);
  EXPECT_EQ(read.parts.code, "IF X THEN");

  // The DOS run: no marker line, the mark first, then the blanks.
  const std::vector<ClassifiedLine> dos = {first, ClassifyLine("Y"), ClassifyLine("END IF")};
  EXPECT_EQ(LaidOut(dos, {}), kMark + "    IF X THEN\r\n        Y\r\n    END IF\r\n");
  // Flush left, and a blank first line made empty: the mark stays.
  const LayoutOptions tool{.breaks = NestingBreaks::kReported, .blank_lines = BlankLines::kEmpty, .line_end = "\n"};
  EXPECT_EQ(LaidOut({ClassifyLine(marked_note, SourceReading::kDos, true)}, tool), kMark + "' note\n");
  EXPECT_EQ(LaidOut({ClassifyLine(marked_blank, SourceReading::kDos, true)}, tool), kMark + "\n");
  // A comment on the grid counts the columns after the mark.
  EXPECT_EQ(LaidOut({ClassifyLine(marked_comment, SourceReading::kDos, true)}, tool), kMark + "    x = 1       ' c\n");
}

// Read for the structure, each line stands where it is given: w blanks a
// level with the top level one step in, a comment line 2 further in, -1
// (a branch with nothing open) at column 1, flush-left lines at column 1;
// past 32767 blanks the run ends before the line.
TEST(StructureReading, LinesStandWhereTheyAreGiven) {
  struct Given {
    std::string line;
    int32_t stand;
    std::string expected;
  };
  const std::vector<Given> given = {
      {"x = 1", 0, "    x = 1"},       {"  y = 2", 2, "            y = 2"}, {"CASE 1", -1, "CASE 1"},
      {"rem note", 1, "      rem note"}, {"Sub s", 3, "Sub s"},              {"", 4, ""},
      {"z = 3 ' c", 1, "        z = 3   ' c"},
  };
  std::vector<ClassifiedLine> lines;
  std::string expected;
  for (const Given& g : given) {
    ClassifiedLine& line = lines.emplace_back(ClassifyLine(g.line, SourceReading::kStructure));
    line.stand = g.stand;
    expected += g.expected + "\n";
  }
  const LayoutOptions options{.breaks = NestingBreaks::kReported,
                              .blank_lines = BlankLines::kEmpty,
                              .line_end = "\n",
                              .regions = KeptRegions::kMarked,
                              .reading = SourceReading::kStructure};
  EXPECT_EQ(LaidOut(lines, options), expected);

  std::vector<ClassifiedLine> deep = {ClassifyLine("x", SourceReading::kStructure),
                                      ClassifyLine("y", SourceReading::kStructure)};
  deep[1].stand = 8192;  // 4 * 8193 blanks
  std::optional<FormatError> error;
  EXPECT_EQ(LaidOut(deep, options, &error), "    x\n");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, FormatError::kOverflow);
}

}  // namespace
