#include "host/windows/console_terminal.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "host/code_page_437.h"
#include "host/screen.h"
#include "host/windows/console_calls.h"
#include "host/windows/wide_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

namespace {

constexpr double kTicksPerSecond = 18.2;

// What the console handler needs to put the console back; it runs on a
// thread of its own while the program may be anywhere.
struct SavedConsole {
  std::atomic<const ConsoleCalls*> calls{nullptr};
  std::atomic<HANDLE> in{nullptr};
  std::atomic<DWORD> input_mode{0};
  std::atomic<bool> mode_changed{false};
  std::atomic<HANDLE> out{nullptr};
  std::atomic<bool> cursor_saved{false};
  CONSOLE_CURSOR_INFO cursor{};  // written before cursor_saved is set
  std::atomic<int> below_x{-1};  // where the cursor goes at the end
  std::atomic<int> below_y{-1};
};
SavedConsole g_saved;

void RestoreConsole() {
  const ConsoleCalls* calls = g_saved.calls;
  if (calls == nullptr) return;
  if (g_saved.mode_changed.exchange(false)) calls->SetConsoleMode(g_saved.in, g_saved.input_mode);
  if (g_saved.cursor_saved.exchange(false)) {
    int x = g_saved.below_x, y = g_saved.below_y;
    if (x >= 0 && y >= 0)
      calls->SetConsoleCursorPosition(g_saved.out, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
    calls->SetConsoleCursorInfo(g_saved.out, &g_saved.cursor);
  }
}

bool HasConsoleMode(const ConsoleCalls& calls, HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && calls.GetConsoleMode(handle, &mode) != 0;
}

// The console's character for each code page 437 cell.
const std::array<wchar_t, 256>& Glyphs() {
  static const std::array<wchar_t, 256> glyphs = [] {
    std::array<wchar_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
      std::wstring wide = WideFromUtf8(Cp437Glyph(static_cast<unsigned char>(code)));
      table[code] = wide.empty() ? L' ' : wide[0];
    }
    return table;
  }();
  return glyphs;
}

// The row's characters up to its last non-blank one, at most `columns`.
std::string_view UsedCells(const Screen& screen, int row, size_t columns) {
  std::string_view cells = screen.Row(row);
  size_t end = cells.find_last_not_of(' ');
  size_t used = end == std::string_view::npos ? 0 : end + 1;
  return cells.substr(0, std::min(used, columns));
}

bool IsCharacterKey(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
         record.Event.KeyEvent.uChar.UnicodeChar != 0;
}

}  // namespace

ConsoleTerminal::ConsoleTerminal() : ConsoleTerminal(SystemConsoleCalls()) {}

ConsoleTerminal::ConsoleTerminal(const ConsoleCalls& calls)
    : calls_(calls),
      in_(calls.GetStdHandle(STD_INPUT_HANDLE)),
      out_(calls.GetStdHandle(STD_OUTPUT_HANDLE)),
      in_console_(HasConsoleMode(calls, in_)),
      out_console_(HasConsoleMode(calls, out_)) {
  g_saved.calls = &calls;
  DWORD mode = 0;
  if (in_console_ && calls_.GetConsoleMode(in_, &mode)) {
    g_saved.in = in_;
    g_saved.input_mode = mode;
    // Keys arrive one at a time without echo; Ctrl-C still interrupts.
    DWORD raw = (mode | ENABLE_PROCESSED_INPUT) &
                ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                    ENABLE_VIRTUAL_TERMINAL_INPUT);
    if (calls_.SetConsoleMode(in_, raw)) g_saved.mode_changed = true;
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (out_console_ && calls_.GetConsoleScreenBufferInfo(out_, &info)) attributes_ = info.wAttributes;
}

ConsoleTerminal::~ConsoleTerminal() { Finish(); }

void ConsoleTerminal::RestoreFromSignal() { RestoreConsole(); }

void ConsoleTerminal::Out(const std::string& bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
    if (!calls_.WriteFile(out_, data, chunk, &written, nullptr) || written == 0) return;
    data += written;
    size -= written;
  }
}

void ConsoleTerminal::Show(const Screen& screen, bool settled) {
  if (screen.version == shown_version_) return;
  if (!out_console_) {
    if (settled) DumpText(screen);
    return;
  }
  if (!pacing_.DrawNow(screen.version, settled, drawing_)) return;
  Draw(screen);
}

void ConsoleTerminal::DumpText(const Screen& screen) {
  shown_version_ = screen.version;
  std::string text;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string_view cells = UsedCells(screen, r, Screen::kColumns);
    if (cells.empty()) continue;
    text += Cp437ToUtf8(std::string(cells));
    text += "\r\n";
  }
  Out(text);
}

void ConsoleTerminal::Draw(const Screen& screen) {
  shown_version_ = screen.version;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!calls_.GetConsoleScreenBufferInfo(out_, &info)) return;
  const int window_rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int window_columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = std::clamp(window_rows, 1, static_cast<int>(Screen::kRows));
  const int columns = std::clamp(window_columns, 1, static_cast<int>(Screen::kColumns));
  const bool fresh = !drawing_ || info.srWindow.Left != left_ || info.srWindow.Top != top_;
  if (fresh) {
    // The screen sits at the top left of the window, and this frame writes
    // the whole window.
    left_ = info.srWindow.Left;
    top_ = info.srWindow.Top;
    if (!drawing_ && calls_.GetConsoleCursorInfo(out_, &g_saved.cursor)) {
      g_saved.out = out_;
      g_saved.cursor_saved = true;
    }
    drawing_ = true;
    // Longer than any row: every row of the screen is drawn.
    drawn_rows_.assign(Screen::kRows, std::string(Screen::kColumns + 1, ' '));
    cursor_placed_ = false;
    cursor_shown_ = -1;
  }
  const auto& glyphs = Glyphs();
  last_content_row_ = 0;
  int first = 0, last = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string_view cells = UsedCells(screen, r, static_cast<size_t>(columns));
    if (!cells.empty()) last_content_row_ = r;
    if (r > rows || cells == drawn_rows_[r - 1]) continue;
    drawn_rows_[r - 1] = std::string(cells);
    if (first == 0) first = r;
    last = r;
  }
  // A frame goes to the console in one call, so that no one looking
  // between calls sees it half drawn (rows of two frames): the rows that
  // changed, from the first to the last, or for a fresh frame the whole
  // window, its cells beyond the screen blank, so that nothing the console
  // showed before stays (Wine's console in a terminal shows only the cells
  // written).
  if (first > 0) {
    const int block_top = fresh ? 1 : first;
    const int block_rows = fresh ? window_rows : last - first + 1;
    const int block_columns = fresh ? window_columns : columns;
    const size_t width = static_cast<size_t>(block_columns);
    CHAR_INFO blank;
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = attributes_;
    std::vector<CHAR_INFO> block(static_cast<size_t>(block_rows) * width, blank);
    for (int r = first; r <= last; ++r) {
      const std::string& cells = drawn_rows_[r - 1];
      CHAR_INFO* row = block.data() + static_cast<size_t>(r - block_top) * width;
      for (size_t c = 0; c < cells.size(); ++c) row[c].Char.UnicodeChar = glyphs[static_cast<unsigned char>(cells[c])];
    }
    SMALL_RECT region{left_, static_cast<SHORT>(top_ + block_top - 1), static_cast<SHORT>(left_ + block_columns - 1),
                      static_cast<SHORT>(top_ + block_top + block_rows - 2)};
    if (!calls_.WriteConsoleOutputW(out_, block.data(), COORD{static_cast<SHORT>(block_columns), static_cast<SHORT>(block_rows)},
                                    COORD{0, 0}, &region)) {
      // A console that takes no block that large at once (older ones take
      // at most 64 KB a call): a row at a time.
      for (int r = 0; r < block_rows; ++r) {
        SMALL_RECT one{left_, static_cast<SHORT>(top_ + block_top - 1 + r), static_cast<SHORT>(left_ + block_columns - 1),
                       static_cast<SHORT>(top_ + block_top - 1 + r)};
        calls_.WriteConsoleOutputW(out_, block.data() + static_cast<size_t>(r) * width,
                                   COORD{static_cast<SHORT>(block_columns), 1}, COORD{0, 0}, &one);
      }
    }
  }
  // The cursor is set only where it moves or shows or hides.
  const int column = std::min(screen.column, static_cast<int>(Screen::kColumns));
  const bool visible = screen.row <= rows && column <= columns;
  if (visible && (!cursor_placed_ || screen.row != cursor_row_ || column != cursor_column_)) {
    calls_.SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(left_ + column - 1),
                                                static_cast<SHORT>(top_ + screen.row - 1)});
    cursor_placed_ = true;
    cursor_row_ = screen.row;
    cursor_column_ = column;
  }
  if (cursor_shown_ != static_cast<int>(visible)) {
    CONSOLE_CURSOR_INFO cursor = g_saved.cursor;
    cursor.bVisible = visible;
    calls_.SetConsoleCursorInfo(out_, &cursor);
    cursor_shown_ = static_cast<int>(visible);
  }
  // Below what the program left, so that the prompt does not cover it.
  g_saved.below_x = left_;
  g_saved.below_y = top_ + std::min(last_content_row_ + 1, static_cast<int>(Screen::kRows)) - 1;
}

void ConsoleTerminal::Stream(const std::string& text) {
  if (out_console_) {
    const auto& glyphs = Glyphs();
    std::wstring wide;
    for (char c : text) {
      unsigned char code = static_cast<unsigned char>(c);
      if (code == 13 || code == 10 || code == 7)
        wide += static_cast<wchar_t>(code);
      else if (code != 0)
        wide += glyphs[code];
    }
    DWORD written = 0;
    calls_.WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string bytes;
  for (char c : text) {
    unsigned char code = static_cast<unsigned char>(c);
    if (code == 13 || code == 10 || code == 7)
      bytes += c;
    else if (code != 0)
      bytes += Cp437Glyph(code);
  }
  Out(bytes);
}

bool ConsoleTerminal::ReadInputByte(bool wait) {
  if (in_ == nullptr || in_ == INVALID_HANDLE_VALUE) return false;
  if (!wait && calls_.GetFileType(in_) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    if (!calls_.PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
  }
  char c;
  DWORD got = 0;
  if (!calls_.ReadFile(in_, &c, 1, &got, nullptr) || got == 0) return false;
  pending_ += c;
  return true;
}

std::string ConsoleTerminal::PollKey() {
  if (input_ended_) return " ";
  if (!in_console_) {
    if (pending_.empty() && !ReadInputByte(false)) input_ended_ = true;
    if (pending_.empty()) return input_ended_ ? " " : "";
    std::string key(1, pending_[0]);
    pending_.erase(0, 1);
    return key;
  }
  DWORD waiting = 0;
  if (!calls_.GetNumberOfConsoleInputEvents(in_, &waiting)) {
    input_ended_ = true;
    return " ";
  }
  // Key releases, keys without a character, mouse and window events are
  // passed over.
  for (DWORD i = 0; i < waiting; ++i) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!calls_.ReadConsoleInputW(in_, &record, 1, &got) || got == 0) break;
    if (IsCharacterKey(record))
      return Utf8FromWide(std::wstring(1, record.Event.KeyEvent.uChar.UnicodeChar));
  }
  return "";
}

void ConsoleTerminal::WaitForKey() {
  if (input_ended_) return;
  if (!in_console_) {
    if (pending_.empty() && !ReadInputByte(true)) input_ended_ = true;
    return;
  }
  for (;;) {
    if (calls_.WaitForSingleObject(in_, INFINITE) != WAIT_OBJECT_0) {
      input_ended_ = true;
      return;
    }
    INPUT_RECORD record;
    DWORD got = 0;
    if (!calls_.PeekConsoleInputW(in_, &record, 1, &got)) {
      input_ended_ = true;
      return;
    }
    if (got == 0) continue;
    if (IsCharacterKey(record)) return;
    calls_.ReadConsoleInputW(in_, &record, 1, &got);  // not a key: dropped
  }
}

void ConsoleTerminal::PlayTone(int frequency, int ticks) {
  // Beep blocks for the tone's length, as the speaker's queue did.
  if (frequency >= 37 && frequency <= 32767 && ticks > 0) {
    DWORD milliseconds = static_cast<DWORD>(ticks * 1000 / kTicksPerSecond);
    if (calls_.Beep(static_cast<DWORD>(frequency), milliseconds)) return;
  }
  Bell();
}

void ConsoleTerminal::Bell() {
  if (!out_console_) return;
  DWORD written = 0;
  calls_.WriteConsoleW(out_, L"\a", 1, &written, nullptr);
}

void ConsoleTerminal::Pause(int milliseconds) {
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

bool ConsoleTerminal::IsConsole() { return in_console_ && out_console_; }

void ConsoleTerminal::Finish() {
  drawing_ = false;
  RestoreConsole();
}
