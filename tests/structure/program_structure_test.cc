#include "structure/program_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A program line by line with the levels written out for each: before,
// stand and after, as "b s a".
struct Line {
  std::string code;
  std::string levels;
};

struct Case {
  const char* name;
  std::vector<Line> lines;
  std::string blocks;               // "KIND open-close, ...", lines from 1, "-" for none
  std::vector<std::string> faults;  // "LINE: message", lines from 1
};

std::string BlocksOf(const ProgramStructure& s) {
  std::string out;
  for (const Block& b : s.blocks) {
    if (!out.empty()) out += ", ";
    out += std::string(OpenerWord(b.kind)) + " " + std::to_string(b.open_line + 1) + "-" +
           (b.close_line == kNoLine ? std::string() : std::to_string(b.close_line + 1));
  }
  return out;
}

ProgramStructure Read(const std::vector<Line>& lines) {
  std::vector<std::string_view> code;
  for (const Line& line : lines) code.push_back(line.code);
  return ReadStructure(code);
}

TEST(ProgramStructure, Table) {
  const Case cases[] = {
      {"every kind of block, in upper case",
       {{"IF a THEN", "0 0 1"},      {"ELSEIF b THEN", "1 0 1"}, {"ELSE", "1 0 1"},
        {"END IF", "1 0 0"},         {"FOR i = 1 TO 3", "0 0 1"}, {"NEXT", "1 0 0"},
        {"DO", "0 0 1"},             {"LOOP UNTIL x", "1 0 0"},  {"WHILE x", "0 0 1"},
        {"WEND", "1 0 0"},           {"SELECT CASE x", "0 0 1"}, {"CASE 1: PRINT 1", "1 0 1"},
        {"CASE ELSE", "1 0 1"},      {"END SELECT", "1 0 0"},    {"SUB s", "0 0 1"},
        {"END SUB", "1 0 0"},        {"FUNCTION f", "0 0 1"},    {"END FUNCTION", "1 0 0"},
        {"TYPE t", "0 0 1"},         {"a AS INTEGER", "1 1 1"},  {"END TYPE", "1 0 0"},
        {"DEF FNa (x)", "0 0 1"},    {"FNa = x", "1 1 1"},       {"END DEF", "1 0 0"},
        {"DEF FNb (x) = x", "0 0 0"}, {"DEF SEG = 0", "0 0 0"}, {"DEF SEG", "0 0 0"}},
       "IF 1-4, FOR 5-6, DO 7-8, WHILE 9-10, SELECT CASE 11-14, SUB 15-16, FUNCTION 17-18, TYPE 19-21, "
       "DEF FN 22-24",
       {}},
      {"keywords in lower and mixed case",
       {{"Sub Greet (who$)", "0 0 1"},
        {"If who$ <> \"\" Then", "1 1 2"},
        {"for i = 1 to 3", "2 2 3"},
        {"print who$", "3 3 3"},
        {"next I", "3 2 2"},
        {"Else", "2 1 2"},
        {"do: loop", "2 2 2"},
        {"end if", "2 1 1"},
        {"End Sub", "1 0 0"}},
       "SUB 1-9, IF 2-8, FOR 3-5, DO 7-7",
       {}},
      {"NEXT with two names closes two loops, NEXT alone one",
       {{"FOR i = 1 TO 10", "0 0 1"},
        {"FOR j = 1 TO 10", "1 1 2"},
        {"FOR k = 1 TO 10", "2 2 3"},
        {"NEXT", "3 2 2"},
        {"NEXT j, i", "2 0 0"},
        {"PRINT a", "0 0 0"}},
       "FOR 1-5, FOR 2-5, FOR 3-4",
       {}},
      {"closers behind colons close",
       {{"WHILE a", "0 0 1"}, {"X = 1: WEND", "1 0 0"}, {"WHILE b", "0 0 1"}, {"WEND: X = 1", "1 0 0"},
        {"IF c THEN", "0 0 1"}, {"Y = 2: END IF", "1 0 0"}, {"Z = 3", "0 0 0"}},
       "WHILE 1-2, WHILE 3-4, IF 5-6",
       {}},
      {"one-line loops and IFs stay plain",
       {{"FOR i = 1 TO 3: PRINT i: NEXT", "0 0 0"},
        {"IF a THEN PRINT b: NEXT", "0 0 0"},
        {"IF a THEN WHILE b", "0 0 0"},
        {"IF a THEN", "0 0 1"},
        {"IF b THEN EXIT FOR ELSE x = 1", "1 1 1"},
        {"WHILE INKEY$ = \"\": WEND", "1 1 1"},
        {"END IF", "1 0 0"}},
       "FOR 1-1, IF 4-7, WHILE 6-6",
       {}},
      {"crossed blocks",
       {{"IF a THEN", "0 0 1"}, {"FOR i = 1 TO 2", "1 1 2"}, {"END IF", "2 0 0"}, {"NEXT", "0 0 0"}},
       "IF 1-3, FOR 2-",
       {"3: END IF on line 3 closes IF on line 1 while the FOR on line 2 is still open",
        "4: NEXT on line 4 closes no open block"}},
      {"a loop closed while a DO inside it is open",
       {{"FOR i = 1 TO 2", "0 0 1"}, {"DO", "1 1 2"}, {"x = 1", "2 2 2"}, {"NEXT i", "2 0 0"}, {"y = 2", "0 0 0"}},
       "FOR 1-4, DO 2-",
       {"4: NEXT on line 4 closes FOR on line 1 while the DO on line 2 is still open"}},
      {"a closer with nothing open, and one of another kind",
       {{"END IF", "0 0 0"}, {"FOR i = 1 TO 2", "0 0 1"}, {"WEND", "1 1 1"}, {"NEXT", "1 0 0"}},
       "FOR 2-4",
       {"1: END IF on line 1 closes no open block", "3: WEND on line 3 closes no open block"}},
      {"branches outside their blocks",
       {{"CASE 1", "0 -1 0"}, {"ELSE", "0 -1 0"}, {"FOR i = 1 TO 2", "0 0 1"}, {"ELSEIF x THEN", "1 0 1"},
        {"NEXT", "1 0 0"}},
       "FOR 3-5",
       {"1: CASE outside SELECT CASE", "2: ELSE outside IF", "4: ELSEIF outside IF"}},
      {"a branch closes the blocks left open inside its own",
       {{"SELECT CASE k", "0 0 1"}, {"CASE 1", "1 0 1"}, {"IF a THEN", "1 1 2"}, {"CASE 2", "2 0 1"},
        {"END SELECT", "1 0 0"}},
       "SELECT CASE 1-5, IF 3-",
       {"4: IF on line 3 is not closed before CASE on line 4"}},
      {"a SUB inside a FUNCTION",
       {{"FUNCTION f", "0 0 1"}, {"IF a THEN", "1 1 2"}, {"x = 1", "2 2 2"}, {"SUB t", "2 0 1"},
        {"END SUB", "1 0 0"}},
       "FUNCTION 1-, IF 2-, SUB 4-5",
       {"4: SUB on line 4 begins inside the FUNCTION on line 1"}},
      {"a block left open inside a SUB is reported at its END SUB",
       {{"SUB s", "0 0 1"}, {"IF a THEN", "1 1 2"}, {"END SUB", "2 0 0"}, {"SUB t", "0 0 1"},
        {"x = 1", "1 1 1"}, {"END SUB", "1 0 0"}},
       "SUB 1-3, IF 2-, SUB 4-6",
       {"3: IF on line 2 is not closed before END SUB on line 3"}},
      {"blocks left open at the end of the file",
       {{"DO", "0 0 1"}, {"IF a THEN", "1 1 2"}, {"PRINT", "2 2 2"}},
       "DO 1-, IF 2-",
       {"3: IF on line 2 is not closed before the end of the file",
        "3: DO on line 1 is not closed before the end of the file"}},
      {"names that hold keywords, strings that hold colons, line numbers",
       {{"SUBTOTAL = 5", "0 0 0"},
        {"NEXT_ITEM = 1: FOR$ = \"x\": DOS = 2", "0 0 0"},
        {"ENDIF", "0 0 0"},
        {"END", "0 0 0"},
        {"END 1", "0 0 0"},
        {"ON ERROR RESUME NEXT", "0 0 0"},
        {"OPEN f$ FOR INPUT AS #1", "0 0 0"},
        {"10 FOR i = 1 TO 3", "0 0 1"},
        {"PRINT \"a: NEXT\": PRINT \"b", "1 1 1"},
        {"20 NEXT i", "1 0 0"},
        {"IF(x > 0)THEN", "0 0 1"},
        {"Top: END IF", "1 0 0"},
        {"IF\tx THEN", "0 0 1"},
        {"END\tIF", "1 0 0"}},
       "FOR 8-10, IF 11-12, IF 13-14",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramStructure s = Read(c.lines);
    ASSERT_EQ(s.levels.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const LineLevels& l = s.levels[i];
      EXPECT_EQ(std::to_string(l.before) + " " + std::to_string(l.stand) + " " + std::to_string(l.after),
                c.lines[i].levels)
          << "line " << i + 1 << ": " << c.lines[i].code;
    }
    EXPECT_EQ(BlocksOf(s), c.blocks);
    std::vector<std::string> faults;
    for (const StructureFault& f : s.faults) faults.push_back(std::to_string(f.line + 1) + ": " + FaultMessage(f));
    EXPECT_EQ(faults, c.faults);
    EXPECT_EQ(s.faults_not_listed, 0u);
  }
}

// A line with more block statements than a shape holds is read again in full.
TEST(ProgramStructure, LongLinesOfStatements) {
  std::vector<Line> lines;
  std::string opens, closes;
  for (int i = 0; i < 12; ++i) {
    opens += (i ? ": " : "") + std::string("FOR i") + std::to_string(i) + " = 1 TO 2";
    closes += (i ? ", i" : "NEXT i") + std::to_string(11 - i);
  }
  const std::vector<std::string_view> code = {opens, "x = 1", closes};
  const ProgramStructure s = ReadStructure(code);
  ASSERT_EQ(s.levels.size(), 3u);
  EXPECT_EQ(s.levels[0].after, 12);
  EXPECT_EQ(s.levels[1].stand, 12);
  EXPECT_EQ(s.levels[2].stand, 0);
  EXPECT_EQ(s.levels[2].after, 0);
  EXPECT_TRUE(s.faults.empty());
  EXPECT_EQ(s.blocks.size(), 12u);
}

// 100,000 nested blocks, then as many closers of a kind none of them is:
// the work of each line stays bounded (each block is taken off once, a
// closer with none of its kind open is known at once), and the faults
// stop at their cap with the rest counted.
TEST(ProgramStructure, HundredThousandNestedBlocks) {
  constexpr size_t kDepth = 100000;
  std::vector<std::string_view> code;
  code.reserve(3 * kDepth);
  for (size_t i = 0; i < kDepth; ++i) code.push_back(i % 2 ? "DO" : "FOR i = 1 TO 2");
  for (size_t i = 0; i < kDepth; ++i) code.push_back("END IF");
  code.push_back("x = 1");
  const ProgramStructure s = ReadStructure(code);
  EXPECT_EQ(s.levels[kDepth - 1].after, static_cast<int32_t>(kDepth));
  EXPECT_EQ(s.levels.back().stand, static_cast<int32_t>(kDepth));
  // kDepth closers that close nothing, then kDepth blocks open at the end.
  ASSERT_EQ(s.faults.size(), kMaxListedFaults);
  EXPECT_EQ(s.faults_not_listed, 2 * kDepth - kMaxListedFaults);
  EXPECT_EQ(FaultMessage(s.faults[0]), "END IF on line 100001 closes no open block");
  EXPECT_EQ(FaultsNotListedMessage(s.faults_not_listed), "199000 more nesting faults not listed");
  EXPECT_EQ(FaultsNotListedMessage(1), "1 more nesting fault not listed");

  // One FOR around 99,999 DOs, closed by one NEXT: each DO is reported
  // once, in the order they are taken off, up to the cap.
  StructureReader reader;
  reader.Read("FOR i = 1 TO 2");
  for (size_t i = 1; i < kDepth; ++i) reader.Read("DO");
  const LineLevels next = reader.Read("NEXT i");
  EXPECT_EQ(next.before, static_cast<int32_t>(kDepth));
  EXPECT_EQ(next.stand, 0);
  EXPECT_EQ(reader.depth(), 0u);
  ASSERT_EQ(reader.faults().size(), kMaxListedFaults);
  EXPECT_EQ(reader.faults_not_listed(), kDepth - 1 - kMaxListedFaults);
  EXPECT_EQ(FaultMessage(reader.faults()[0]),
            "NEXT on line 100001 closes FOR on line 1 while the DO on line 100000 is still open");
  EXPECT_EQ(FaultMessage(reader.faults().back()),
            "NEXT on line 100001 closes FOR on line 1 while the DO on line 99001 is still open");
  reader.End();
  EXPECT_EQ(reader.faults().size(), kMaxListedFaults);
}

// The reader streams: the faults are taken as they come, and a
// program read in two runs gives what one reading gives.
TEST(ProgramStructure, FaultsTakenAsTheyCome) {
  StructureReader reader;
  reader.Read("END IF");
  ASSERT_EQ(reader.faults().size(), 1u);
  EXPECT_EQ(reader.faults()[0].line, 0u);
  reader.faults().clear();
  reader.Read("IF a THEN");
  reader.Read("x = 1");
  EXPECT_TRUE(reader.faults().empty());
  reader.End();
  ASSERT_EQ(reader.faults().size(), 1u);
  EXPECT_EQ(FaultMessage(reader.faults()[0]), "IF on line 2 is not closed before the end of the file");
  EXPECT_EQ(reader.faults()[0].line, 2u);
  EXPECT_EQ(reader.faults()[0].open_line, 1u);
  EXPECT_EQ(reader.lines_read(), 3u);
}

}  // namespace
