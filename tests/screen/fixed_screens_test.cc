// The screens compared cell by cell with their layouts.
#include "screen/fixed_screens.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "screen/screen_primitives.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kTopLeft = "\xC9", kTopRight = "\xBB", kBottomLeft = "\xC8",
                  kBottomRight = "\xBC", kSide = "\xBA";

// The cells of a frame as placed texts.
std::vector<Placed> Frame(int left, int right, int top, int bottom) {
  std::string edge(static_cast<size_t>(right - left - 1), '\xCD');
  std::vector<Placed> p = {{top, left, kTopLeft + edge + kTopRight},
                           {bottom, left, kBottomLeft + edge + kBottomRight}};
  for (int r = top + 1; r < bottom; ++r) {
    p.push_back({r, left, kSide});
    p.push_back({r, right, kSide});
  }
  return p;
}

std::vector<Placed> operator+(std::vector<Placed> a, const std::vector<Placed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Bench {
  FakeMachine fake;
  Dos dos{fake.machine()};
  Lines Rows() const {
    Lines rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(TrimRight(std::string(dos.console.screen().Row(r))));
    return rows;
  }
};

Lines FrameRows(const std::vector<std::string>& frame) {
  Lines rows;
  for (const std::string& r : frame) rows.push_back(TrimRight(r));
  return rows;
}

}  // namespace

TEST(Screens, UsageScreen) {
  Bench b;
  b.fake.terminal.keys = {" "};
  ShowUsageScreen(b.dos.console);
  const std::vector<Placed> texts = {
      {2, 11, "Usage:  ZUNDREL filename(.BAS) [Indention] [/P] [/H] where:"},
      {3, 16, "filename ------->is the file you want to format."},
      {4, 16, "[indention]------------------->Spaces to indent."},
      {5, 16, "[/H] ------------------------------>Help Screen."},
      {6, 16, "[/P] ----------->Print listing after formatting."},
      {8, 11, "Items in [] are not needed if you do not wish to use them."},
      {9, 9, "however: if you use [/P] you must put the indention before it."},
      {10, 15, std::string(50, '-')},
      {11, 37, "ZUNDREL"},
      {12, 35, "Version 2.0"},
      {13, 35, "By Tessivar"},
      {23, 27, "Press SPACEBAR to Continue"},
  };
  EXPECT_EQ(b.Rows(), ScreenOf(texts + Frame(8, 72, 1, 24)));
  EXPECT_EQ(b.dos.console.screen().row, 24);
  EXPECT_EQ(b.dos.console.screen().column, 72);
}

TEST(Screens, HelpPages) {
  Bench b;
  b.fake.terminal.keep_frames = true;
  b.fake.terminal.keys = {"x", " ", " "};
  ShowHelpScreen(b.dos.console);
  const Lines page1 = {
      "  This program will format your QuickBasic source code with the proper",
      "  indentions for each nest of code.  If there is a nesting error an",
      "  extra line of code informing you of the error will be added to the ",
      "  code in the same place where the error occured. ",
      "  The system will  also beep while processing the code if there is",
      "  is a nesting error. It will then (if desired) print the source code",
      "  to the printer with the program name, date, time and page number",
      "  at the top of each page.  SUB programs and FUNCTION's will start on",
      "  new pages to make the source code easier to read.",
      "  At the end of the printout you will get a table of contents showing ",
      "  page numbers for the start of each SUB or FUNCTION.",
  };
  const Lines page2 = {
      "  The correct usage is :",
      "  ZUNDREL filename.BAS [indention] [/h] [/p] ",
      "  Where:",
      "",
      "  filename  = Filename of source code to process.",
      "              If the extention is not used BAS is assumed.",
      "",
      "  indention = Amount of spaces you want the indention to be.",
      "              If indention is not used, 4 is the default.",
      "",
      "  /h        = This help screen",
      "",
      "  /p        = Prints the source code after processing.",
  };
  // Page 1 scrolled up one row by its prompt's line end.
  std::vector<Placed> first = {{1, 15, std::string(50, '-')},
                               {23, 35, "Press Spacebar to Continue"}};
  for (size_t i = 0; i < page1.size(); ++i) first.push_back({static_cast<int>(4 + i), 1, page1[i]});
  std::vector<Placed> second = {{23, 35, "Press Spacebar to Continue"}};
  for (size_t i = 0; i < page2.size(); ++i) second.push_back({static_cast<int>(9 + i), 1, page2[i]});
  ASSERT_EQ(b.fake.terminal.settled_frames.size(), 2u);
  EXPECT_EQ(FrameRows(b.fake.terminal.settled_frames[0]), ScreenOf(first));
  EXPECT_EQ(FrameRows(b.fake.terminal.settled_frames[1]), ScreenOf(second));
  EXPECT_EQ(b.dos.console.screen().row, 24);
}

TEST(Screens, NoPrinterMessageOnAClearedScreen) {
  Bench b;
  b.dos.console.WriteLine("left over");
  b.dos.console.SetTextWindow(3, 21);
  ShowNoPrinterMessage(b.dos.console);
  EXPECT_EQ(b.Rows(), ScreenOf(Frame(18, 62, 10, 13) +
                               std::vector<Placed>{{11, 30, "No Printer Installed"},
                                                   {12, 20, "Therefore I can not Print The Source Code"}}));
  EXPECT_EQ(b.fake.terminal.polls, 0);  // returns at once, no key awaited
}

TEST(WaitForSpaceBar, IgnoresOtherKeysAndTakesAnEarlySpace) {
  Bench b;
  b.fake.terminal.keys = {"a", "\r", "\x1b", std::string("\0H", 2), "", " ", "after"};
  WaitForSpaceBar(b.dos.console);
  EXPECT_EQ(b.fake.terminal.keys, std::deque<std::string>{"after"});
  Bench early;
  early.fake.terminal.keys = {" "};
  WaitForSpaceBar(early.dos.console);
  EXPECT_EQ(early.fake.terminal.polls, 1);
  EXPECT_EQ(early.fake.terminal.waits, 0);
}

TEST(DrawBox, KeepsTheInteriorAndLeavesTheCursorBottomRight) {
  Bench b;
  b.dos.console.SetTextWindow(3, 21);
  b.dos.console.MoveCursor(14, 31);
  b.dos.console.WriteText(std::string(19, 'i'));
  DrawBox(b.dos.console, 30, 50, 13, 15);
  EXPECT_EQ(b.Rows(), ScreenOf(Frame(30, 50, 13, 15) +
                               std::vector<Placed>{{14, 31, std::string(19, 'i')}}));
  EXPECT_EQ(b.dos.console.screen().row, 15);
  EXPECT_EQ(b.dos.console.screen().column, 50);
  Bench flat;
  DrawBox(flat.dos.console, 5, 6, 7, 8);  // no sides, empty edges
  EXPECT_EQ(flat.Rows(), ScreenOf(Frame(5, 6, 7, 8)));
}

TEST(DrawBox, TopRowOnTheWindowsLastRowScrollsThreeTimes) {
  Bench b;
  b.dos.console.MoveCursor(10, 1);
  b.dos.console.WriteText("mark");
  DrawBox(b.dos.console, 30, 50, 24, 25);  // window rows 1 to 24
  EXPECT_EQ(b.Rows(), ScreenOf({{7, 1, "mark"},
                                {21, 30, kTopLeft},
                                {22, 50, kTopRight},
                                {23, 31, std::string(19, '\xCD')},
                                {25, 30, kBottomLeft + std::string(19, '\xCD') + kBottomRight}}));
}

TEST(DrawBox, RowOutsideTheWindowIsIllegal) {
  Bench b;
  b.dos.console.SetTextWindow(3, 21);
  try {
    DrawBox(b.dos.console, 8, 72, 1, 24);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, kIllegalFunctionCall);
  }
}

TEST(CenterOnScreen, Columns) {
  Bench b;
  CenterOnScreen(b.dos.console, 23, 40, std::string(26, 'c'));
  EXPECT_EQ(b.Rows()[22], std::string(26, ' ') + std::string(26, 'c'));
  EXPECT_EQ(b.dos.console.screen().row, 24);
  CenterOnScreen(b.dos.console, 24, 40, std::string(79, 'w'));
  EXPECT_EQ(b.Rows()[21], std::string(26, ' ') + std::string(26, 'c'));  // scrolled
  EXPECT_EQ(b.Rows()[22], std::string(79, 'w'));
  CenterOnScreen(b.dos.console, 5, 40, "");
  EXPECT_EQ(b.dos.console.screen().row, 6);
  EXPECT_EQ(b.dos.console.screen().column, 1);
}
