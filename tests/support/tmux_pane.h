#ifndef ZUNDREL_TESTS_SUPPORT_TMUX_PANE_H_
#define ZUNDREL_TESTS_SUPPORT_TMUX_PANE_H_

// A real terminal for the screen tests: a tmux server of its own with one
// pane running a plain shell in a folder; send-keys types, capture-pane
// reads the screen.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Runs a shell command line and returns its standard output.
std::string Shell(const std::string& command);

class TmuxPane {
 public:
  using Lines = std::vector<std::string>;

  // Long enough for a sanitizer build, or Wine, on two busy cores: a
  // deadline, not a measure of speed.
  static constexpr auto kDeadline = std::chrono::seconds(90);

  // `settings` are more NAME='value' words for the shell's environment.
  // Throws std::runtime_error when the shell shows no prompt in time.
  TmuxPane(const std::string& folder, int columns, int rows, const std::string& settings = "");
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Types a command line and Enter.
  void Run(const std::string& command);
  // Keys by tmux's names ("Space", "C-c").
  void Keys(const std::string& keys);
  // The pane's rows, blanks at their ends removed.
  Lines Capture();
  bool WaitFor(const std::function<bool(const Lines&)>& ready);
  bool WaitForText(const std::string& text);
  // The process id of the pane's shell.
  int ShellPid();

 private:
  std::string Tmux() const;
  std::string socket_;
  int rows_;
  static inline int counter_ = 0;
};

#endif  // ZUNDREL_TESTS_SUPPORT_TMUX_PANE_H_
