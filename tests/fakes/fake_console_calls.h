#ifndef ZUNDREL_TESTS_FAKES_FAKE_CONSOLE_CALLS_H_
#define ZUNDREL_TESTS_FAKES_FAKE_CONSOLE_CALLS_H_

#include <windows.h>

#include <string>
#include <vector>

#include "host/windows/console_calls.h"

// A console in memory for the console terminal: a screen buffer with a
// window into it, the cursor, and a keyboard on which the space bar is
// always down. Every call that changes what the console shows is
// counted. One at a time: the calls reach the console made last.
class FakeConsole {
 public:
  // A buffer `buffer_columns` by `buffer_rows`, its window of `columns` by
  // `rows` with its top left at (`left`, `top`), every cell holding `old`
  // (what the console showed before the program).
  FakeConsole(int buffer_columns, int buffer_rows, int left, int top, int columns, int rows, wchar_t old = L'#');
  ~FakeConsole();
  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;

  // The calls, on this console.
  const ConsoleCalls& calls() const;

  // Where set, the most bytes of cells one WriteConsoleOutputW takes, as
  // older consoles take at most 64 KB; a larger block fails.
  size_t block_limit = 0;
  // The calls so far that write cells (WriteConsoleOutputW, WriteConsoleW,
  // WriteFile) and that move, show or hide the cursor.
  int cell_writes = 0;
  int cursor_moves = 0;
  int cursor_shows = 0;  // SetConsoleCursorInfo
  // The character of a cell of the window, from (1, 1) at its top left.
  wchar_t At(int row, int column) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The cursor, in the window's rows and columns from 1, and whether it is shown.
  int cursor_row() const { return cursor_y_ - top_ + 1; }
  int cursor_column() const { return cursor_x_ - left_ + 1; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  friend struct FakeConsoleCalls;
  int buffer_columns_, buffer_rows_, left_, top_, columns_, rows_;
  std::vector<wchar_t> cells_;
  int cursor_x_ = 0, cursor_y_ = 0;
  bool cursor_visible_ = true;
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_CONSOLE_CALLS_H_
