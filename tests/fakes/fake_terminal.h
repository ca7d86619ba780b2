#ifndef ZUNDREL_TESTS_FAKES_FAKE_TERMINAL_H_
#define ZUNDREL_TESTS_FAKES_FAKE_TERMINAL_H_

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal.h"

// A console for tests: keys come from a script, tones and bells are
// recorded, nothing is drawn (the screen model itself is what tests read).
class FakeTerminal : public Terminal {
 public:
  // Keys in the order typed. An empty entry is a poll that finds no key.
  // When the script runs out, input has ended.
  std::deque<std::string> keys;
  std::vector<std::pair<int, int>> tones;
  int paused_ms = 0;  // the waits asked for, which take no time here
  int bells = 0;
  int polls = 0;
  int waits = 0;
  std::string streamed;
  bool console = false;
  // Every frame shown as settled, as the rows of the screen.
  std::vector<std::vector<std::string>> settled_frames;

  void Show(const Screen& screen, bool settled) override;
  void Stream(const std::string& text) override;
  std::string PollKey() override;
  void WaitForKey() override;
  void PlayTone(int frequency, int ticks) override;
  void Bell() override;
  void Pause(int milliseconds) override;
  bool IsConsole() override;
  void Warn(const std::string& text) override { warnings.push_back(text); }
  std::vector<std::string> warnings;

  // When set, every settled frame is kept in settled_frames.
  bool keep_frames = false;
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_TERMINAL_H_
