#include "host/screen.h"

#include <algorithm>
#include <cstring>

#include "base/byte_scan.h"
#include "base/run_error.h"

Screen::Screen() {
  for (auto& r : storage_) r.fill(' ');
  for (int i = 0; i < kRows; ++i) order_[i] = static_cast<uint8_t>(i);
}

std::string_view Screen::Row(int r) const {
  return std::string_view(
      reinterpret_cast<const char*>(storage_[order_[r - 1]].data()), kColumns);
}

void Screen::BlankRows(int first, int last) {
  for (int r = first; r <= last; ++r) storage_[order_[r - 1]].fill(' ');
  ++version;
}

void Screen::ClearScreen() {
  BlankRows(window_top, window_bottom);
  BlankRows(kBottomLine, kBottomLine);
  row = window_top;
  column = 1;
  cleared = true;
}

void Screen::ClearWholeScreen() {
  BlankRows(1, kRows);
  row = window_top;
  column = 1;
  cleared = true;
}

void Screen::ClearTextWindow() {
  BlankRows(window_top, window_bottom);
  row = window_top;
  column = 1;
}

void Screen::SetTextWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > kRows)
    throw RunError{kIllegalFunctionCall};
  window_top = top;
  window_bottom = bottom;
  row = top;
  column = 1;
  ++version;
}

void Screen::MoveCursor(int new_row, int new_column) {
  bool row_ok = (new_row >= window_top && new_row <= window_bottom) ||
                new_row == kBottomLine;
  if (!row_ok || new_column < 1 || new_column > kColumns)
    throw RunError{kIllegalFunctionCall};
  row = new_row;
  column = new_column;
  ++version;
}

void Screen::LineEnd() {
  column = 1;
  if (row == window_bottom || row == kBottomLine || row > window_bottom) {
    // Scroll the window; rows outside it stay where they are.
    uint8_t first = order_[window_top - 1];
    std::memmove(&order_[window_top - 1], &order_[window_top],
                 static_cast<size_t>(window_bottom - window_top));
    order_[window_bottom - 1] = first;
    storage_[order_[window_bottom - 1]].fill(' ');
    row = window_bottom;
  } else {
    ++row;
  }
  ++version;
}

void Screen::PutCharacter(uint8_t code) {
  if (column > kColumns) LineEnd();
  RowCells(row)[column - 1] = code;
  ++column;
}

bool Screen::PutInRow(std::string_view text) {
  const size_t room = static_cast<size_t>(kColumns - column + 1);
  if (text.empty() || text.size() > room ||
      byte_scan::FindBelow(text.data(), text.size(), 32) != text.size())
    return false;
  std::memcpy(RowCells(row) + column - 1, text.data(), text.size());
  column += static_cast<int>(text.size());
  return true;
}

void Screen::WriteText(std::string_view text) {
  const int room = kColumns - column + 1;
  if (PutInRow(text)) {
    ++version;
    return;
  }
  if (column != 1 && static_cast<long>(text.size()) > room) LineEnd();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Printable characters go into the row in runs; most texts are one run.
    size_t run_end = i + byte_scan::FindBelow(text.data() + i, n - i, 32);
    while (i < run_end) {
      if (column > kColumns) LineEnd();
      size_t chunk = std::min(run_end - i, static_cast<size_t>(kColumns - column + 1));
      std::memcpy(RowCells(row) + column - 1, p + i, chunk);
      column += static_cast<int>(chunk);
      i += chunk;
    }
    if (i == n) break;
    uint8_t c = p[i++];
    switch (c) {
      case 0:
        break;
      case 7:
        ++bells;
        break;
      case 9:
        do {
          PutCharacter(' ');
        } while ((column - 1) % 8 != 0 && column <= kColumns);
        break;
      case 10:
      case 13:
        LineEnd();
        break;
      case 11:
        row = window_top;
        column = 1;
        break;
      case 12:
        ClearTextWindow();
        break;
      case 28:
        column = std::min(column + 1, kColumns);
        break;
      case 29:
        column = std::max(std::min(column, kColumns) - 1, 1);
        break;
      case 30:
        row = std::max(row - 1, window_top);
        break;
      case 31:
        row = std::min(row + 1, window_bottom);
        break;
      default:
        PutCharacter(c);  // shown as its symbol
        break;
    }
  }
  ++version;
}

void Screen::WriteLine(std::string_view text) {
  // Once a line on the pass screen: LineEnd counts the change.
  if (!PutInRow(text)) WriteText(text);
  LineEnd();
}

bool Screen::IsPlainRow(std::string_view text) {
  return text.size() <= static_cast<size_t>(kColumns) &&
         byte_scan::FindBelow(text.data(), text.size(), 32) == text.size();
}

bool Screen::IsFlowingRow(std::string_view text) {
  size_t i = 0;
  for (;;) {
    i += byte_scan::FindBelow(text.data() + i, text.size() - i, 32);
    if (i == text.size()) return true;
    if (text[i++] != '\t') return false;
  }
}

size_t Screen::RowsTaken(std::string_view text) {
  // A tab goes on to the next multiple of 8, which, the row being a
  // multiple of 8 wide, is where it goes on the screen too.
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const void* tab = std::memchr(text.data() + i, '\t', text.size() - i);
    const size_t end = tab ? static_cast<size_t>(static_cast<const char*>(tab) - text.data()) : text.size();
    width += end - i;
    i = end;
    if (i < text.size()) {
      width = (width / 8 + 1) * 8;
      ++i;
    }
  }
  const size_t columns = static_cast<size_t>(kColumns);
  return width == 0 ? 1 : (width + columns - 1) / columns;
}

void Screen::WriteFlowingRows(const RowSource& rows, size_t from, size_t to) {
  size_t i = from;
  // Until the cursor is at the start of the window's last row, one by
  // one: a window's height of lines at most.
  while (i < to && (column != 1 || row != window_bottom)) WriteLine(rows.Row(i++));
  // From there each row is written into the last row, wraps and scrolls:
  // the rows that take the window's last `height` lines scroll out all
  // that came before, which need not be written.
  const size_t height = static_cast<size_t>(window_bottom - window_top + 1);
  size_t start = to, taken = 0;
  while (start > i && taken < height) taken += RowsTaken(rows.Row(--start));
  if (start > i) {
    version += start - i;
    i = start;
  }
  for (; i < to; ++i) {
    const std::string_view text = rows.Row(i);
    if (text.size() > static_cast<size_t>(kColumns) || std::memchr(text.data(), '\t', text.size())) {
      WriteLine(text);
      continue;
    }
    if (!text.empty()) std::memcpy(RowCells(row), text.data(), text.size());
    LineEnd();
  }
}
