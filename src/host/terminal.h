#ifndef ZUNDREL_HOST_TERMINAL_H_
#define ZUNDREL_HOST_TERMINAL_H_

#include <string>

struct Screen;

// The console of the host: where the screen model is shown, where keys come
// from, and the speaker.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // The screen changed. `settled` asks for it to be shown now (the program
  // is about to wait, or to end); otherwise the backend may drop frames.
  virtual void Show(const Screen& screen, bool settled) = 0;
  // Text written before the program first cleared the screen goes to the
  // console as it comes, below whatever the console already shows.
  virtual void Stream(const std::string& text) = 0;
  // One waiting key as text, consumed; empty when none is waiting. At the
  // end of input the space bar is reported, so that nothing can hang.
  virtual std::string PollKey() = 0;
  // Blocks until a key (or the end of input) is waiting.
  virtual void WaitForKey() = 0;
  // Starts a tone once any tone still sounding has ended.
  virtual void PlayTone(int frequency, int ticks) = 0;
  virtual void Bell() = 0;
  // Waits that long; the program does nothing meanwhile.
  virtual void Pause(int milliseconds) = 0;
  // True when keyboard and display are both the console.
  virtual bool IsConsole() = 0;
  // A note for the user that is no part of the screen (a leftover that
  // could not be removed): on standard error, never on the screen.
  virtual void Warn(const std::string& text) { (void)text; }
};

#endif  // ZUNDREL_HOST_TERMINAL_H_
