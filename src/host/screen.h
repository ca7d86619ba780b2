#ifndef ZUNDREL_HOST_SCREEN_H_
#define ZUNDREL_HOST_SCREEN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Rows of text asked for by index, so that a writer of many rows makes
// only those it puts in.
class RowSource {
 public:
  virtual std::string_view Row(size_t index) const = 0;

 protected:
  ~RowSource() = default;
};

// The 80x25 text screen of the PC as cells of code page 437 characters,
// with its cursor and scrolling text window. Both the terminal backend and
// the fake machine draw from this one model, so tests can compare cells.
// Rows and columns count from 1. Raises RunError 5 for positions that the
// screen refuses.
struct Screen {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  // The row outside the default window that the program never writes.
  static constexpr int kBottomLine = 25;

  int row = 1;
  // 81 means "past the end of the row": the next character wraps first.
  int column = 1;
  int window_top = 1;
  int window_bottom = 24;
  // Bells rung by character 7 since the owner last looked.
  int bells = 0;
  // True once the program has cleared the screen: until then the screen
  // still shows whatever the console showed before the program started.
  bool cleared = false;
  // Bumped on every change so that a presenter can skip unchanged frames.
  uint64_t version = 0;

  Screen();

  void ClearScreen();
  void ClearWholeScreen();
  void ClearTextWindow();
  void SetTextWindow(int top, int bottom);
  void MoveCursor(int new_row, int new_column);
  void WriteText(std::string_view text);
  void WriteLine(std::string_view text);
  // A line that WriteLine puts into one row as it stands: at most a row
  // long, without control characters.
  static bool IsPlainRow(std::string_view text);
  // A line that WriteLine only puts into rows, wrapping them: without
  // control characters other than tabs, of any length.
  static bool IsFlowingRow(std::string_view text);
  // The lines a flowing row takes, written from the start of a line.
  static size_t RowsTaken(std::string_view text);
  // WriteLine for rows.Row(from) to rows.Row(to - 1), all flowing rows, in
  // order. Only the rows that can still be seen at the end are put in: once
  // the cursor is on the window's last row, every line of the window
  // scrolls out within the window's height of lines, so that rows that
  // scroll out in full are not written, and of them only the length (and
  // tabs) of the last ones are looked at.
  void WriteFlowingRows(const RowSource& rows, size_t from, size_t to);
  void LineEnd();

  // The characters of one row (1-based) as written.
  std::string_view Row(int r) const;
  uint8_t* RowCells(int r) { return storage_[order_[r - 1]].data(); }

 private:
  // Rows are kept in a ring: scrolling the window moves row numbers, not
  // characters.
  std::array<std::array<uint8_t, kColumns>, kRows> storage_;
  std::array<uint8_t, kRows> order_;

  // The common case: printable text that fits into the rest of the row
  // goes in at once. False, and nothing changed, for anything else.
  bool PutInRow(std::string_view text);
  void PutCharacter(uint8_t code);
  void BlankRows(int first, int last);
};

#endif  // ZUNDREL_HOST_SCREEN_H_
