#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "base/basic_number.h"
#include "base/run_error.h"

TEST(ParseCommandLine, CommandTailTable) {
  struct Case {
    const char* tail;
    const char* base;
    int width;
    bool print;
  } cases[] = {
      {"PROG", "PROG", 4, false},
      {"PROG.TXT 2", "PROG", 2, false},
      {"PROG,3", "PROG", 3, false},
      {"PROG 2 /P", "PROG", 2, true},
      {"PROG /P", "PROG", 4, true},
      {"PROG /P 2", "PROG", 4, true},
      {"PROG 0", "PROG", 4, false},
      {"PROG -3", "PROG", 4, false},
      {"PROG X", "PROG", 4, false},
      {"PROG 2.5", "PROG", 2, false},
      {"PROG 3.5", "PROG", 4, false},
      {"PROG 2.6", "PROG", 3, false},
      {"PROG &H8", "PROG", 8, false},
      {"PROG 2 9 7", "PROG", 2, false},
      {"PROG 3X", "PROG", 3, false},
      // The extension is cut at the last "." of the last component.
      {"..\\SRC\\PROG", "..\\SRC\\PROG", 4, false},
      {"PROG.V2.BAS", "PROG.V2", 4, false},
      {".BAS", "", 4, false},
      {"/HOME/PAT/PROG", "/HOME/PAT/PROG", 4, false},
      {"SRC/PGMS/PROG 3", "SRC/PGMS/PROG", 3, false},
      {"PROG 1E1", "PROG", 10, false},
      {"PROG &O17", "PROG", 15, false},
      {"PROG &17", "PROG", 15, false},
  };
  for (const Case& c : cases) {
    RunOptions options = ParseCommandLine(c.tail);
    EXPECT_EQ(options.base_name, c.base) << c.tail;
    EXPECT_EQ(options.indent_width, c.width) << c.tail;
    EXPECT_EQ(options.print, c.print) << c.tail;
  }
}

TEST(ParseCommandLine, OutOfRangeWidthIsOverflow) {
  for (const char* tail : {"PROG 40000", "PROG -32769", "PROG 1E400", "PROG &H10000000F"}) {
    try {
      ParseCommandLine(tail);
      ADD_FAILURE() << tail;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, kOverflow) << tail;
    }
  }
  EXPECT_EQ(ParseCommandLine("PROG 32767").indent_width, 32767);
  // &HFFFF is -1 to BASIC, so the default applies.
  EXPECT_EQ(ParseCommandLine("PROG &HFFFF").indent_width, 4);
}

TEST(HasSwitch, IgnoresTheFileWordUnlessItIsTheSwitch) {
  EXPECT_TRUE(HasSwitch("PROG /H", "/H"));
  EXPECT_TRUE(HasSwitch("/H", "/H"));
  EXPECT_TRUE(HasSwitch("PROG /H /P", "/H"));
  EXPECT_TRUE(HasSwitch("PROG 2 X/P", "/P"));
  EXPECT_FALSE(HasSwitch("/HOME/ME/PROG", "/H"));
  EXPECT_FALSE(HasSwitch("SRC/PGMS/PROG 2", "/P"));
  EXPECT_TRUE(HasSwitch("/P PROG", "/P"));
}

TEST(RoundToInteger16, HalvesGoToEven) {
  EXPECT_EQ(RoundToInteger16(2.5), 2);
  EXPECT_EQ(RoundToInteger16(3.5), 4);
  EXPECT_EQ(RoundToInteger16(-2.5), -2);
  EXPECT_EQ(RoundToInteger16(32767.4), 32767);
  EXPECT_THROW(RoundToInteger16(32767.5), RunError);
}

// A word after the file word that looks like a tool-mode option gets a word
// of warning naming it and the command that would take it as one; nothing
// else does.
TEST(DashedWordWarning, OnlyADashedWordAfterTheFileWord) {
  EXPECT_EQ(DashedWordWarning({"p.bas", "--check"}),
            "zundrel: warning: '--check' after the file name is no option of tool mode: the DOS command line "
            "formats 'p.bas' as ever; for tool mode give the options first and the file after --: "
            "zundrel --check -- p.bas\n");
  EXPECT_NE(DashedWordWarning({"PROG", "2", "--diff"}).find("'--diff'"), std::string::npos);
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {}, {"PROG"}, {"PROG", "2", "/P"}, {"PROG", "-3"}, {"PROG", "-"}, {"PROG", "x--y"}})
    EXPECT_EQ(DashedWordWarning(words), "") << words.size();
}
