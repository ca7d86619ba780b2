#include "host/screen.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"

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

// A run of plain rows puts in only what stays visible; the cells, the
// cursor and the rows outside the window must be those that writing each
// line leaves, from any state: the cursor in mid-row, at the window's top,
// on its last row or on the bottom line, rows holding older text than the
// lines that overwrite them, and runs shorter and longer than the window.
TEST(Screen, PlainRowsLeaveWhatWritingEachLineLeaves) {
  struct Start {
    int top, bottom, row, column;
  };
  const Start starts[] = {{3, 21, 3, 1}, {3, 21, 12, 1}, {3, 21, 21, 1}, {3, 21, 25, 1},
                          {3, 21, 7, 40}, {1, 24, 24, 81}, {1, 25, 25, 1}, {5, 5, 5, 1}};
  // Rows that fit, empty ones, rows of two lines and more (160 exactly
  // among them), and tabs, which may take a row onto the next line.
  std::vector<std::string> lines;
  for (int i = 0; i < 70; ++i) {
    const char letter = static_cast<char>('a' + i % 26);
    if (i % 7 == 3)
      lines.push_back("");
    else if (i % 11 == 4)
      lines.push_back(std::string(static_cast<size_t>(i % 3 == 0 ? 160 : 81 + i * 3), letter));
    else if (i % 13 == 6)
      lines.push_back(std::string(static_cast<size_t>(i), letter) + "\t|\t\t" + std::string(5, letter) + "\t");
    else
      lines.push_back(std::string(static_cast<size_t>(i % 5 == 0 ? 80 : 1 + i % 30), letter));
  }
  for (const Start& start : starts) {
    for (size_t count : {0, 1, 2, 18, 19, 20, 21, 38, 39, 40, 70}) {
      SCOPED_TRACE(::testing::Message() << start.top << "-" << start.bottom << " at " << start.row << ","
                                        << start.column << ", " << count << " lines");
      Screen each, run;
      for (Screen* s : {&each, &run}) {
        Fill(*s);
        s->SetTextWindow(start.top, start.bottom);
        s->MoveCursor(start.row, std::min(start.column, Screen::kColumns));
        if (start.column > Screen::kColumns) s->WriteText("z");  // past the end of the row
      }
      const std::vector<std::string_view> views(lines.begin(), lines.begin() + static_cast<long>(count));
      for (std::string_view line : views) each.WriteLine(line);
      struct Views final : RowSource {
        const std::vector<std::string_view>* views;
        mutable std::set<size_t> asked;
        std::string_view Row(size_t index) const override {
          asked.insert(index);
          return (*views)[index];
        }
      } rows;
      rows.views = &views;
      run.WriteFlowingRows(rows, 0, views.size());
      // Rows that scroll out are never asked for: those before the cursor
      // reaches the last row, and the window's height after.
      EXPECT_LE(rows.asked.size(), static_cast<size_t>(2 * (start.bottom - start.top + 1))) << "rows asked for";
      for (int r = 1; r <= Screen::kRows; ++r) EXPECT_EQ(run.Row(r), each.Row(r)) << "row " << r;
      EXPECT_EQ(run.row, each.row);
      EXPECT_EQ(run.column, each.column);
    }
  }
}

TEST(Screen, AFlowingRowHasNoControlCharactersButTabs) {
  EXPECT_TRUE(Screen::IsFlowingRow(""));
  EXPECT_TRUE(Screen::IsFlowingRow(std::string(300, 'x')));
  EXPECT_TRUE(Screen::IsFlowingRow("a\tb\t\t"));
  for (char c : {'\a', '\n', '\v', '\f', '\r', '\x1c', '\x1f', '\0'})
    EXPECT_FALSE(Screen::IsFlowingRow(std::string("a\tb") + c + "cd")) << static_cast<int>(c);
  // The lines a row takes: at least one, 80 columns each, a tab to the next
  // multiple of 8.
  const std::pair<std::string, size_t> taken[] = {
      {"", 1}, {std::string(80, 'x'), 1}, {std::string(81, 'x'), 2}, {std::string(160, 'x'), 2},
      {"\t", 1}, {std::string(79, 'x') + "\t", 1}, {std::string(80, 'x') + "\t", 2},
      {std::string(10, '\t'), 1}, {std::string(11, '\t'), 2}, {"ab\tc" + std::string(73, 'x'), 2}};
  for (const auto& [text, rows] : taken) EXPECT_EQ(Screen::RowsTaken(text), rows) << text.size();
}

TEST(Screen, APlainRowFitsInARowWithoutControlCharacters) {
  EXPECT_TRUE(Screen::IsPlainRow(""));
  EXPECT_TRUE(Screen::IsPlainRow(std::string(80, 'x')));
  EXPECT_TRUE(Screen::IsPlainRow("\xDB\xB0 box"));  // code page 437 characters show as they are
  EXPECT_FALSE(Screen::IsPlainRow(std::string(81, 'x')));
  for (char c : {'\a', '\t', '\n', '\v', '\f', '\r', '\x1c', '\x1f', '\0'})
    EXPECT_FALSE(Screen::IsPlainRow(std::string("ab") + c + "cd")) << static_cast<int>(c);
}
