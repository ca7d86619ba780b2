#include "dos/console.h"

#include "host/terminal.h"

void Console::ScreenChanged() {
  while (screen_.bells > 0) {
    --screen_.bells;
    terminal_.Bell();
  }
  if (screen_.cleared) terminal_.Show(screen_, false);
}

void Console::ClearScreen() {
  screen_.ClearScreen();
  ScreenChanged();
}

void Console::ClearWholeScreen() {
  screen_.ClearWholeScreen();
  ScreenChanged();
}

void Console::ClearTextWindow() {
  screen_.ClearTextWindow();
  ScreenChanged();
}

void Console::SetTextWindow(int top, int bottom) {
  screen_.SetTextWindow(top, bottom);
  ScreenChanged();
}

void Console::MoveCursor(int row, int column) {
  screen_.MoveCursor(row, column);
  ScreenChanged();
}

void Console::WriteText(std::string_view text) {
  screen_.WriteText(text);
  if (!screen_.cleared) terminal_.Stream(std::string(text));
  ScreenChanged();
}

void Console::WriteLine(std::string_view text) {
  screen_.WriteLine(text);
  if (!screen_.cleared) terminal_.Stream(std::string(text) + "\r\n");
  ScreenChanged();
}

void Console::WriteLines(const WindowRows& rows, size_t from, size_t to) {
  if (!screen_.cleared) {
    // Also streamed to the console as they come.
    for (size_t i = from; i < to; ++i) WriteLine(rows.Row(i));
    return;
  }
  size_t i = from;
  while (i < to) {
    const size_t stop = rows.NextNotFlowing(i, to);
    screen_.WriteFlowingRows(rows, i, stop);
    if (stop == to) break;
    screen_.WriteLine(rows.Row(stop));
    ScreenChanged();  // the bells it rings, in order
    i = stop + 1;
  }
  ScreenChanged();
}

std::string Console::PollKey() {
  if (screen_.cleared) terminal_.Show(screen_, true);
  return terminal_.PollKey();
}

void Console::WaitForKey() {
  if (screen_.cleared) terminal_.Show(screen_, true);
  terminal_.WaitForKey();
}

void Console::DiscardWaitingKeys() {
  for (int i = 0; i < 256 && !terminal_.PollKey().empty(); ++i) {
  }
}

void Console::PlayTone(int frequency, int ticks) { terminal_.PlayTone(frequency, ticks); }

void Console::Beep() { terminal_.Bell(); }

void Console::Pause(int milliseconds) { terminal_.Pause(milliseconds); }

bool Console::IsConsole() { return terminal_.IsConsole(); }

void Console::ShowFinalScreen() {
  if (!screen_.cleared) return;
  try {
    terminal_.Show(screen_, true);
  } catch (...) {
  }
}

void Console::Warn(const std::string& text) { terminal_.Warn(text); }
