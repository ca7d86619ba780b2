#ifndef ZUNDREL_HOST_POSIX_TTY_TERMINAL_H_
#define ZUNDREL_HOST_POSIX_TTY_TERMINAL_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_pacing.h"
#include "host/terminal.h"

// The host console. On a terminal the screen model is drawn with ANSI
// sequences at the terminal's top left, on the main screen, so that what
// the program leaves there stays after it ends; frames are dropped while
// the pass runs fast. Elsewhere the screen's rows are written as plain
// text whenever the program waits and when it ends.
class TtyTerminal : public Terminal {
 public:
  TtyTerminal(int input_fd, int output_fd);
  ~TtyTerminal() override;

  void Show(const Screen& screen, bool settled) override;
  void Stream(const std::string& text) override;
  std::string PollKey() override;
  void WaitForKey() override;
  void PlayTone(int frequency, int ticks) override;
  void Bell() override;
  void Pause(int milliseconds) override;
  bool IsConsole() override;
  // Kept until Finish, so that they stand below the screen, not over it.
  void Warn(const std::string& text) override;

  // Leaves the terminal as it was found: line mode, echo, cursor visible,
  // the cursor below what the program left on the screen.
  void Finish();

  // For signal handlers: restores the terminal with async-signal-safe calls.
  static void RestoreFromSignal();

 private:
  void Draw(const Screen& screen);
  void DumpText(const Screen& screen);
  void Out(const std::string& bytes);

  int in_;
  int out_;
  bool in_tty_;
  bool out_tty_;
  bool on_virtual_console_ = false;
  bool raw_ = false;
  bool input_ended_ = false;
  bool drawing_ = false;  // the program has taken over the terminal
  uint64_t shown_version_ = ~0ull;
  std::vector<std::string> drawn_rows_;
  std::string warnings_;
  int last_content_row_ = 0;
  FramePacing pacing_;
  std::chrono::steady_clock::time_point tone_end_{};
};

#endif  // ZUNDREL_HOST_POSIX_TTY_TERMINAL_H_
