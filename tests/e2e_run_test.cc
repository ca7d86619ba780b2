// The real binary against real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "binary_runner.h"
#include "printout_model.h"
#include "screen_text.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\n";

// kSource formatted with `w` blanks a level.
std::string Formatted(int w) {
  return std::string(w, ' ') + "FOR i = 1 TO 3\r\n" + std::string(2 * w, ' ') +
         "PRINT i\r\n" + std::string(w, ' ') + "NEXT i\r\n";
}

std::string Report(const std::string& message, const std::string& at) {
  return message + " in line 0 of module ZUNDREL  at address " + at;
}

std::string PassScreenText(const Lines& window) {
  std::string rule(79, '-');
  std::string text = rule + "\n";
  // Plain output leaves out the empty rows.
  for (const std::string& line : window)
    if (!line.empty()) text += line + "\n";
  return text + rule + "\n" + std::string(34, ' ') + "By Tessivar\n";
}

}  // namespace

TEST(EndToEnd, CommandTailTable) {
  struct Case {
    Lines args;
    int width;  // 0: nothing formatted
    bool printed;
  } cases[] = {
      {{"PROG"}, 4, false},        {{"PROG.TXT", "2"}, 2, false},
      {{"PROG,3"}, 3, false},      {{"PROG", "2", "/P"}, 2, true},
      {{"PROG", "/P"}, 4, true},   {{"PROG", "/P", "2"}, 4, true},
      {{"PROG", "0"}, 4, false},   {{"PROG", "-3"}, 4, false},
      {{"PROG", "X"}, 4, false},   {{"PROG", "2.5"}, 2, false},
      {{"PROG", "3.5"}, 4, false}, {{"PROG", "2.6"}, 3, false},
      {{"PROG", "&H8"}, 8, false}, {{"PROG", "2", "9", "7"}, 2, false},
      {{"prog", "2", "/p"}, 2, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunZundrel(dir.path, c.args,
                                {{"ZUNDREL_PRINTER", dir.path + "/printer.out"},
                                 {"SOURCE_DATE_EPOCH", "0"}});
    std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.output, "") << label;
    EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(c.width)) << label;
    EXPECT_EQ(dir.Read("PROG.BAK"), kSource) << label;
    EXPECT_EQ(dir.Exists("printer.out"), c.printed) << label;
    EXPECT_FALSE(dir.Exists("PROG.TOC")) << label;
    EXPECT_FALSE(dir.Exists("PROG.@$@")) << label;
  }
}

TEST(EndToEnd, UsageAndHelpTouchNoFile) {
  for (const Lines& args : {Lines{}, Lines{"prog", "/h"}, Lines{"PROG", "/H", "/P"}}) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunZundrel(dir.path, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.List(), Lines{"PROG.BAS"});
    EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
    if (args.empty())
      EXPECT_NE(r.output.find("Usage:  ZUNDREL filename(.BAS)"), std::string::npos);
    else
      EXPECT_NE(r.output.find("  /p        = Prints the source code after processing."),
                std::string::npos);
  }
}

TEST(EndToEnd, OverflowAndMissingFiles) {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  BinaryResult r = RunZundrel(dir.path, {"PROG", "40000"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, std::string("\n") + Report("Overflow", "0000:0004") + "\n");
  EXPECT_EQ(dir.List(), Lines{"PROG.BAS"});

  for (const Lines& args : {Lines{"MISSING"}, Lines{".BAS"}, Lines{"NODIR\\PROG"}}) {
    BinaryResult missing = RunZundrel(dir.path, args);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "Error while opening files.\n");
    EXPECT_EQ(dir.List(), Lines{"PROG.BAS"});
  }
}

TEST(EndToEnd, EmptySourceAndLeadingEndMark) {
  for (const std::string& source : {std::string(""), std::string("\x1aold")}) {
    TempDir dir;
    dir.Write("PROG.BAS", source);
    dir.Write("PROG.BAK", "older");
    BinaryResult r = RunZundrel(dir.path, {"PROG"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, PassScreenText({"", Report("Input past end of file", "0000:0007")}));
    EXPECT_EQ(dir.Read("PROG.@$@"), "");
    EXPECT_EQ(dir.Read("PROG.BAS"), source);
    EXPECT_EQ(dir.Read("PROG.BAK"), "older");
  }
}

TEST(EndToEnd, ReadOnlyBackupIsKept) {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAK", "older");
  chmod((dir.path + "/PROG.BAK").c_str(), 0444);
  BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, PassScreenText({"    FOR i = 1 TO 3", "        PRINT i", "    NEXT i",
                                      "", Report("File already exists", "0000:0008")}));
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
  EXPECT_EQ(dir.Read("PROG.BAK"), "older");
  EXPECT_EQ(dir.Read("PROG.@$@"), Formatted(4));
}

TEST(EndToEnd, OldBackupAndWorkFileAreReplaced) {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAK", "older");
  dir.Write("PROG.@$@", "stale");
  EXPECT_EQ(RunZundrel(dir.path, {"PROG"}).status, 0);
  EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS"}));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
}

TEST(EndToEnd, LineEndsNulsAndEndMarks) {
  struct Case {
    std::string source, formatted;
  } cases[] = {
      {"FOR i = 1 TO 3\rPRINT i\rNEXT i\r", Formatted(4)},
      {"FOR i = 1 TO 3\nPRINT i\nNEXT i\n", Formatted(4)},
      {"FOR i = 1 TO 3\r\nPRINT i\nNEXT i", Formatted(4)},
      {std::string("FOR i = 1 TO 3\r\nPRI\0NT i\r\nNEXT i\r\n\0", 36), Formatted(4)},
      {kSource + "\x1a", Formatted(4)},
      {kSource + "\x1a\x1a\x1a", Formatted(4)},
      {kSource + "\x1a" "after\r\n", Formatted(4) + "\x1a" "after\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", c.source);
    EXPECT_EQ(RunZundrel(dir.path, {"PROG"}).status, 0);
    EXPECT_EQ(dir.Read("PROG.BAS"), c.formatted);
    EXPECT_EQ(dir.Read("PROG.BAK"), c.source);
  }
}

TEST(EndToEnd, DirectoriesAndLetterCase) {
  TempDir dir;
  dir.Write("Work.Dir/Sub/Prog.Bas", kSource);
  dir.Write("Home/Pat/prog.bas", kSource);
  dir.Write("other/x", "");
  // Mixed case and dots in the folder name, typed in another case.
  EXPECT_EQ(RunZundrel(dir.path, {"work.dir\\SUB\\prog"}).status, 0);
  EXPECT_EQ(dir.List("Work.Dir/Sub"), (Lines{"Prog.Bak", "Prog.Bas"}));
  EXPECT_EQ(dir.Read("Work.Dir/Sub/Prog.Bas"), Formatted(4));
  // Through "..".
  EXPECT_EQ(RunZundrel(dir.path + "/other", {"..\\Work.Dir\\Sub\\Prog", "2"}).status, 0);
  EXPECT_EQ(dir.Read("Work.Dir/Sub/Prog.Bas"), Formatted(2));
  // An absolute path through folders named like the switches.
  BinaryResult r = RunZundrel(dir.path, {dir.path + "/Home/Pat/prog"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.List("Home/Pat"), (Lines{"prog.bak", "prog.bas"}));
}

TEST(EndToEnd, PrintWithoutPrinterShowsTheBox) {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  BinaryResult r = RunZundrel(dir.path, {"PROG", "/P"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("No Printer Installed"), std::string::npos);
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
}

TEST(EndToEnd, PrintsToAFileOrACommand) {
  using namespace printout;
  Model m;
  m.date = "12/23/26";  // the epoch below
  const std::string expected =
      Printed(m.Header(1) + Lines{"  FOR i = 1 TO 3", "    PRINT i", "  NEXT i"} + Model::Closing(54) +
              m.ContentsHeader(1) + Lines{Entry("PROG.BAS", 1), " "} + Lines(52, "") +
              Lines{kRule, kFooter, "\f"});
  const std::pair<std::string, std::string> date{"SOURCE_DATE_EPOCH", "1798000000"};
  {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    dir.Write("printer.out", "earlier job");
    BinaryResult r = RunZundrel(dir.path, {"PROG", "2", "/P"},
                                {{"ZUNDREL_PRINTER", dir.path + "/printer.out"}, date});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.Read("printer.out"), "earlier job" + expected);  // appended
    EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS", "printer.out"}));
  }
  {
    // A command receives the same bytes; cat passes them to our output.
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunZundrel(dir.path, {"PROG", "2", "/P"},
                                {{"ZUNDREL_PRINTER", "|cat"}, {"PATH", "/usr/bin:/bin"}, date});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, expected);
  }
  {
    // The command's words are split at blanks and passed as they are.
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunZundrel(
        dir.path, {"PROG", "2", "/P"},
        {{"ZUNDREL_PRINTER", "|dd of=" + dir.path + "/job.prn status=none"}, {"PATH", "/usr/bin:/bin"}, date});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(dir.Read("job.prn"), expected);
  }
}

TEST(EndToEnd, FailingPrinterCommandIsADeviceFault) {
  for (const char* command : {"|false", "|/nonexistent/printer -x"}) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunZundrel(dir.path, {"PROG", "/P"},
                                {{"ZUNDREL_PRINTER", command}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.output.find("Device fault in line 0 of module ZUNDREL  at address 0000:0009"),
              std::string::npos)
        << command << "\n" << r.output;
    EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
    EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
    EXPECT_TRUE(dir.Exists("PROG.TOC")) << command;
  }
}

TEST(EndToEnd, RedirectedOutputGetsThePlainScreens) {
  TempDir dir;
  const std::string prompt = std::string(34, ' ') + "Press Spacebar to Continue\n";
  BinaryResult help = RunZundrel(dir.path, {"/h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output,
            std::string(14, ' ') + std::string(50, '-') + "\n" +
                "  This program will format your QuickBasic source code with the proper\n"
                "  indentions for each nest of code.  If there is a nesting error an\n"
                "  extra line of code informing you of the error will be added to the\n"
                "  code in the same place where the error occured.\n"
                "  The system will  also beep while processing the code if there is\n"
                "  is a nesting error. It will then (if desired) print the source code\n"
                "  to the printer with the program name, date, time and page number\n"
                "  at the top of each page.  SUB programs and FUNCTION's will start on\n"
                "  new pages to make the source code easier to read.\n"
                "  At the end of the printout you will get a table of contents showing\n"
                "  page numbers for the start of each SUB or FUNCTION.\n" +
                prompt +
                "  The correct usage is :\n"
                "  ZUNDREL filename.BAS [indention] [/h] [/p]\n"
                "  Where:\n"
                "  filename  = Filename of source code to process.\n"
                "              If the extention is not used BAS is assumed.\n"
                "  indention = Amount of spaces you want the indention to be.\n"
                "              If indention is not used, 4 is the default.\n"
                "  /h        = This help screen\n"
                "  /p        = Prints the source code after processing.\n" +
                prompt);
  BinaryResult usage = RunZundrel(dir.path, {});
  EXPECT_EQ(usage.status, 0);
  std::string expected;
  for (const std::string& row : screen_text::UsageScreen()) expected += row + "\n";
  EXPECT_EQ(usage.output, expected);
}

// The print system is asked for its default queue only by a run that
// prints: asking costs a process.
TEST(EndToEnd, PrintQueueIsAskedForOnlyWhenPrinting) {
  for (bool print : {false, true}) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    const std::string bin = dir.path + "/bin";
    mkdir(bin.c_str(), 0755);
    dir.Write("bin/lpstat", "#!/bin/sh\necho asked >> \"" + dir.path + "/asked\"\n");
    dir.Write("bin/lp", "#!/bin/sh\ncat > /dev/null\n");
    chmod((bin + "/lpstat").c_str(), 0755);
    chmod((bin + "/lp").c_str(), 0755);
    std::vector<std::string> args = {"PROG"};
    if (print) args.push_back("/P");
    BinaryResult r = RunZundrel(dir.path, args, {{"PATH", bin + ":/usr/bin:/bin"}});
    EXPECT_EQ(r.status, print ? 1 : 0) << r.output;  // no queue named: no printer
    EXPECT_EQ(dir.Exists("asked"), print);
    EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  }
}
