#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/run_error.h"

namespace {

std::string RowText(const Screen& s, int r) {
  std::string row(s.Row(r));
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

void Fill(Screen& s) {
  for (int r = 1; r <= 25; ++r) std::memset(s.RowCells(r), 'A' + r - 1, Screen::kColumns);
}

}  // namespace

TEST(Screen, LineEndOnTheWindowsLastRowScrollsOnlyTheWindow) {
  Screen s;
  Fill(s);
  s.MoveCursor(23, 1);
  s.WriteLine("x");  // row 23 of 1..24: no scroll
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(RowText(s, 1)[0], 'A');
  s.WriteLine("y");  // row 24: rows 1..24 move up
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(RowText(s, 1)[0], 'B');
  EXPECT_EQ(RowText(s, 23).substr(0, 1), "y");
  EXPECT_EQ(RowText(s, 24), "");
  EXPECT_EQ(RowText(s, 25)[0], 'Y');  // the bottom line does not move
}

TEST(Screen, WindowOfThreeToTwentyOne) {
  Screen s;
  Fill(s);
  s.SetTextWindow(3, 21);
  EXPECT_EQ(s.row, 3);
  s.ClearTextWindow();
  EXPECT_EQ(RowText(s, 2)[0], 'B');
  EXPECT_EQ(RowText(s, 3), "");
  EXPECT_EQ(RowText(s, 21), "");
  EXPECT_EQ(RowText(s, 22)[0], 'V');
  EXPECT_EQ(RowText(s, 25)[0], 'Y');
  s.ClearWholeScreen();
  EXPECT_EQ(s.row, 3);
  EXPECT_EQ(s.column, 1);
  EXPECT_NO_THROW(s.MoveCursor(25, 80));
  for (auto [r, c] : {std::pair{1, 1}, {2, 5}, {22, 1}, {3, 0}, {3, 81}}) {
    try {
      s.MoveCursor(r, c);
      ADD_FAILURE() << r << "," << c;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, kIllegalFunctionCall);
    }
  }
  EXPECT_THROW(s.SetTextWindow(5, 4), RunError);
  EXPECT_THROW(s.SetTextWindow(0, 4), RunError);
  EXPECT_THROW(s.SetTextWindow(1, 26), RunError);
}

TEST(Screen, WrapsAfterColumnEightyAndBreaksTextsThatDoNotFit) {
  Screen s;
  s.WriteText(std::string(80, 'a'));
  EXPECT_EQ(s.row, 1);
  EXPECT_EQ(s.column, 81);
  s.LineEnd();  // right after the 80th character: one row down only
  EXPECT_EQ(s.row, 2);
  s.WriteText(std::string(81, 'b'));
  EXPECT_EQ(RowText(s, 3), "b");
  s.MoveCursor(5, 75);
  s.WriteText("too long");  // does not fit in 6 columns: a line end first
  EXPECT_EQ(RowText(s, 5), "");
  EXPECT_EQ(RowText(s, 6), "too long");
  s.MoveCursor(7, 75);
  s.WriteText("fits!!");
  EXPECT_EQ(RowText(s, 7), std::string(74, ' ') + "fits!!");
}

TEST(Screen, Controls) {
  Screen s;
  s.MoveCursor(4, 1);
  s.WriteText(std::string("a\tb", 3));
  EXPECT_EQ(RowText(s, 4), "a       b");
  s.WriteText(std::string("\0\x01\x07", 3));
  EXPECT_EQ(RowText(s, 4), "a       b\x01");
  EXPECT_EQ(s.bells, 1);
  s.WriteText("\r");
  EXPECT_EQ(s.row, 5);
  s.WriteText("\n");
  EXPECT_EQ(s.row, 6);
  s.WriteText("xy\x1d\x1dZ");  // two left
  EXPECT_EQ(RowText(s, 6), "Zy");
  s.WriteText("\x1c\x1e!");  // right, up
  EXPECT_EQ(RowText(s, 5), "  !");
  s.WriteText("\x1f\x1f?");  // down twice
  EXPECT_EQ(RowText(s, 7), "   ?");
  s.WriteText("\x0b");
  EXPECT_EQ(s.row, 1);
  s.WriteText("\x0c");
  EXPECT_EQ(RowText(s, 4), "");
  EXPECT_EQ(s.row, 1);
}
