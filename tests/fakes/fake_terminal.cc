#include "fakes/fake_terminal.h"

#include "host/screen.h"

void FakeTerminal::Show(const Screen& screen, bool settled) {
  if (!settled) return;
  if (!keep_frames) return;
  std::vector<std::string> rows;
  for (int r = 1; r <= Screen::kRows; ++r) rows.emplace_back(screen.Row(r));
  if (settled_frames.empty() || settled_frames.back() != rows)
    settled_frames.push_back(rows);
}

void FakeTerminal::Stream(const std::string& text) { streamed += text; }

std::string FakeTerminal::PollKey() {
  ++polls;
  if (keys.empty()) return " ";
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

void FakeTerminal::WaitForKey() {
  ++waits;
  while (!keys.empty() && keys.front().empty()) keys.pop_front();
}

void FakeTerminal::PlayTone(int frequency, int ticks) {
  tones.emplace_back(frequency, ticks);
}

void FakeTerminal::Bell() { ++bells; }

void FakeTerminal::Pause(int milliseconds) { paused_ms += milliseconds; }

bool FakeTerminal::IsConsole() { return console; }
