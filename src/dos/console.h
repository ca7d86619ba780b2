#ifndef ZUNDREL_DOS_CONSOLE_H_
#define ZUNDREL_DOS_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "host/screen.h"

class Terminal;

// Rows for the window, asked for by index: the text of each, and where
// the next one stands that is not a flowing row (Screen::IsFlowingRow).
class WindowRows : public RowSource {
 public:
  // The first index from `from` on, below `to`, of a row that is not
  // flowing; `to` when there is none.
  virtual size_t NextNotFlowing(size_t from, size_t to) const = 0;

 protected:
  ~WindowRows() = default;
};

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  void ClearScreen();
  void ClearWholeScreen();
  void ClearTextWindow();
  void SetTextWindow(int top, int bottom);
  void MoveCursor(int row, int column);
  void WriteText(std::string_view text);
  void WriteLine(std::string_view text);
  // WriteLine for rows.Row(from) to rows.Row(to - 1), in order. Of a run
  // of flowing rows, only those that can still be seen at the end are
  // written and asked for, and a window's height more at the start, once
  // the screen is cleared (before, each row is also streamed to the
  // console).
  void WriteLines(const WindowRows& rows, size_t from, size_t to);
  // One waiting key as text, consumed; empty when none is waiting.
  std::string PollKey();
  // Blocks until a key is waiting, so that a caller polling for one need
  // not spin.
  void WaitForKey();
  // Empties the keyboard buffer; bounded, as input that has ended answers
  // every poll.
  void DiscardWaitingKeys();
  void PlayTone(int frequency, int ticks);
  void Beep();
  // A note beside the screen, on standard error (see Terminal::Warn).
  void Warn(const std::string& text);
  // Waits; the terminal may show the screen meanwhile.
  void Pause(int milliseconds);
  // True when keyboard and display are both the console.
  bool IsConsole();
  // Shows the screen as it stands, for the end of the program. Never throws.
  void ShowFinalScreen();

  const Screen& screen() const { return screen_; }

 private:
  void ScreenChanged();

  Terminal& terminal_;
  Screen screen_;
};

#endif  // ZUNDREL_DOS_CONSOLE_H_
