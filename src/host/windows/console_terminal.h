#ifndef ZUNDREL_HOST_WINDOWS_CONSOLE_TERMINAL_H_
#define ZUNDREL_HOST_WINDOWS_CONSOLE_TERMINAL_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_pacing.h"
#include "host/terminal.h"

struct ConsoleCalls;

// The Windows console. On a console (GetConsoleMode answers for the
// handle) the screen model is drawn with the console buffer calls at the
// top left of the console window, frames dropped while the pass runs fast,
// and keys are read one at a time without echo; tones are Beep(). When
// standard output is not a console, the screen's rows are written as plain
// UTF-8 text with CR LF whenever the program waits and when it ends. Each
// frame is one call of the console.
class ConsoleTerminal : public Terminal {
 public:
  // On the process's standard input and output.
  ConsoleTerminal();
  // The same through `calls` in place of the system's (a stand-in console).
  explicit ConsoleTerminal(const ConsoleCalls& calls);
  ~ConsoleTerminal() override;
  ConsoleTerminal(const ConsoleTerminal&) = delete;
  ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

  void Show(const Screen& screen, bool settled) override;
  void Stream(const std::string& text) override;
  std::string PollKey() override;
  void WaitForKey() override;
  void PlayTone(int frequency, int ticks) override;
  void Bell() override;
  void Pause(int milliseconds) override;
  bool IsConsole() override;

  // Leaves the console as it was found: its input mode and cursor, the
  // cursor below what the program left in the window. Also done by the
  // handler of Ctrl-C, Ctrl-Break and closing the console window, through
  // RestoreFromSignal, which may be called from any thread.
  void Finish();
  static void RestoreFromSignal();

 private:
  void Draw(const Screen& screen);
  void DumpText(const Screen& screen);
  void Out(const std::string& bytes);
  // Keyboard input that is not the console: a file, a pipe or NUL.
  bool ReadInputByte(bool wait);

  const ConsoleCalls& calls_;
  void* in_;
  void* out_;
  bool in_console_;
  bool out_console_;
  bool input_ended_ = false;
  bool drawing_ = false;
  std::string pending_;  // bytes read ahead from non-console input
  short left_ = 0;       // the console window's top left in its buffer
  short top_ = 0;
  unsigned short attributes_ = 7;
  uint64_t shown_version_ = ~0ull;
  std::vector<std::string> drawn_rows_;
  int last_content_row_ = 0;
  // Where the cursor was put, and whether it was shown (-1: not yet set).
  bool cursor_placed_ = false;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  int cursor_shown_ = -1;
  FramePacing pacing_;
};

#endif  // ZUNDREL_HOST_WINDOWS_CONSOLE_TERMINAL_H_
