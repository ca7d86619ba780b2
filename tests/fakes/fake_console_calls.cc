#include "fakes/fake_console_calls.h"

#include <algorithm>

namespace {

FakeConsole* g_console = nullptr;

HANDLE const kInput = reinterpret_cast<HANDLE>(0x101);
HANDLE const kOutput = reinterpret_cast<HANDLE>(0x102);
HANDLE const kError = reinterpret_cast<HANDLE>(0x103);

bool IsOutput(HANDLE handle) { return handle == kOutput || handle == kError; }

}  // namespace

// The calls, each on the console made last.
struct FakeConsoleCalls {
  static HANDLE WINAPI GetStdHandle(DWORD which) {
    if (which == STD_INPUT_HANDLE) return kInput;
    return which == STD_OUTPUT_HANDLE ? kOutput : kError;
  }
  static BOOL WINAPI GetConsoleMode(HANDLE handle, LPDWORD mode) {
    if (handle != kInput && !IsOutput(handle)) return FALSE;
    *mode = handle == kInput ? ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT
                             : ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    return TRUE;
  }
  static BOOL WINAPI SetConsoleMode(HANDLE handle, DWORD) { return handle == kInput || IsOutput(handle); }
  static BOOL WINAPI GetConsoleScreenBufferInfo(HANDLE handle, PCONSOLE_SCREEN_BUFFER_INFO info) {
    if (!IsOutput(handle)) return FALSE;
    const FakeConsole& c = *g_console;
    *info = {};
    info->dwSize = COORD{static_cast<SHORT>(c.buffer_columns_), static_cast<SHORT>(c.buffer_rows_)};
    info->dwCursorPosition = COORD{static_cast<SHORT>(c.cursor_x_), static_cast<SHORT>(c.cursor_y_)};
    info->wAttributes = 7;
    info->srWindow = SMALL_RECT{static_cast<SHORT>(c.left_), static_cast<SHORT>(c.top_),
                                static_cast<SHORT>(c.left_ + c.columns_ - 1), static_cast<SHORT>(c.top_ + c.rows_ - 1)};
    info->dwMaximumWindowSize = info->dwSize;
    return TRUE;
  }
  static BOOL WINAPI WriteConsoleOutputW(HANDLE handle, const CHAR_INFO* buffer, COORD size, COORD from,
                                         PSMALL_RECT region) {
    if (!IsOutput(handle)) return FALSE;
    FakeConsole& c = *g_console;
    // Older consoles take at most 64 KB of cells a call.
    if (c.block_limit > 0 && static_cast<size_t>(size.X) * static_cast<size_t>(size.Y) * sizeof(CHAR_INFO) > c.block_limit) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    ++c.cell_writes;
    const int right = std::min<int>(region->Right, c.buffer_columns_ - 1);
    const int bottom = std::min<int>(region->Bottom, c.buffer_rows_ - 1);
    for (int y = region->Top; y <= bottom; ++y) {
      for (int x = region->Left; x <= right; ++x) {
        const int bx = from.X + x - region->Left, by = from.Y + y - region->Top;
        if (bx >= size.X || by >= size.Y) continue;
        c.cells_[static_cast<size_t>(y) * c.buffer_columns_ + x] = buffer[by * size.X + bx].Char.UnicodeChar;
      }
    }
    region->Right = static_cast<SHORT>(right);
    region->Bottom = static_cast<SHORT>(bottom);
    return TRUE;
  }
  static BOOL WINAPI GetConsoleCursorInfo(HANDLE handle, PCONSOLE_CURSOR_INFO info) {
    if (!IsOutput(handle)) return FALSE;
    info->dwSize = 25;
    info->bVisible = g_console->cursor_visible_;
    return TRUE;
  }
  static BOOL WINAPI SetConsoleCursorInfo(HANDLE handle, const CONSOLE_CURSOR_INFO* info) {
    if (!IsOutput(handle)) return FALSE;
    ++g_console->cursor_shows;
    g_console->cursor_visible_ = info->bVisible != 0;
    return TRUE;
  }
  static BOOL WINAPI SetConsoleCursorPosition(HANDLE handle, COORD at) {
    if (!IsOutput(handle)) return FALSE;
    ++g_console->cursor_moves;
    g_console->cursor_x_ = at.X;
    g_console->cursor_y_ = at.Y;
    return TRUE;
  }
  static BOOL WINAPI WriteConsoleW(HANDLE handle, const VOID*, DWORD length, LPDWORD written, LPVOID) {
    if (!IsOutput(handle)) return FALSE;
    ++g_console->cell_writes;
    *written = length;
    return TRUE;
  }
  static BOOL WINAPI WriteFile(HANDLE handle, LPCVOID, DWORD length, LPDWORD written, LPOVERLAPPED) {
    if (!IsOutput(handle)) return FALSE;
    ++g_console->cell_writes;
    *written = length;
    return TRUE;
  }
  static BOOL WINAPI ReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) { return FALSE; }
  static DWORD WINAPI GetFileType(HANDLE) { return FILE_TYPE_CHAR; }
  static BOOL WINAPI PeekNamedPipe(HANDLE, LPVOID, DWORD, LPDWORD, LPDWORD, LPDWORD) { return FALSE; }
  // The space bar, always down.
  static void SpaceBar(PINPUT_RECORD record) {
    *record = {};
    record->EventType = KEY_EVENT;
    record->Event.KeyEvent.bKeyDown = TRUE;
    record->Event.KeyEvent.wRepeatCount = 1;
    record->Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
    record->Event.KeyEvent.uChar.UnicodeChar = L' ';
  }
  static BOOL WINAPI GetNumberOfConsoleInputEvents(HANDLE handle, LPDWORD count) {
    if (handle != kInput) return FALSE;
    *count = 1;
    return TRUE;
  }
  static BOOL WINAPI ReadConsoleInputW(HANDLE handle, PINPUT_RECORD record, DWORD length, LPDWORD got) {
    if (handle != kInput || length == 0) return FALSE;
    SpaceBar(record);
    *got = 1;
    return TRUE;
  }
  static BOOL WINAPI PeekConsoleInputW(HANDLE handle, PINPUT_RECORD record, DWORD length, LPDWORD got) {
    return ReadConsoleInputW(handle, record, length, got);
  }
  static DWORD WINAPI WaitForSingleObject(HANDLE, DWORD) { return WAIT_OBJECT_0; }
  static BOOL WINAPI Beep(DWORD, DWORD) { return TRUE; }
};

FakeConsole::FakeConsole(int buffer_columns, int buffer_rows, int left, int top, int columns, int rows, wchar_t old)
    : buffer_columns_(buffer_columns),
      buffer_rows_(buffer_rows),
      left_(left),
      top_(top),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(buffer_columns) * static_cast<size_t>(buffer_rows), old) {
  g_console = this;
}

FakeConsole::~FakeConsole() {
  if (g_console == this) g_console = nullptr;
}

wchar_t FakeConsole::At(int row, int column) const {
  return cells_[static_cast<size_t>(top_ + row - 1) * static_cast<size_t>(buffer_columns_) +
                static_cast<size_t>(left_ + column - 1)];
}

const ConsoleCalls& FakeConsole::calls() const {
  static const ConsoleCalls calls{
      FakeConsoleCalls::GetStdHandle,
      FakeConsoleCalls::GetConsoleMode,
      FakeConsoleCalls::SetConsoleMode,
      FakeConsoleCalls::GetConsoleScreenBufferInfo,
      FakeConsoleCalls::WriteConsoleOutputW,
      FakeConsoleCalls::GetConsoleCursorInfo,
      FakeConsoleCalls::SetConsoleCursorInfo,
      FakeConsoleCalls::SetConsoleCursorPosition,
      FakeConsoleCalls::WriteConsoleW,
      FakeConsoleCalls::WriteFile,
      FakeConsoleCalls::ReadFile,
      FakeConsoleCalls::GetFileType,
      FakeConsoleCalls::PeekNamedPipe,
      FakeConsoleCalls::GetNumberOfConsoleInputEvents,
      FakeConsoleCalls::ReadConsoleInputW,
      FakeConsoleCalls::PeekConsoleInputW,
      FakeConsoleCalls::WaitForSingleObject,
      FakeConsoleCalls::Beep,
  };
  return calls;
}
