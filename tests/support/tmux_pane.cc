#include "support/tmux_pane.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

TmuxPane::TmuxPane(const std::string& folder, int columns, int rows, const std::string& settings)
    : rows_(rows) {
  socket_ = "zundrel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
  std::ofstream(folder + "/.tmux.conf") << "set -g status off\nset -g default-terminal screen\n";
  Shell(Tmux() + " -f " + folder + "/.tmux.conf new-session -d -x " + std::to_string(columns) +
        " -y " + std::to_string(rows) + " -c " + folder + " \"env -i HOME=" + folder +
        " TERM=screen PATH=/usr/bin:/bin " + settings + " PS1='PROMPT> ' sh\"");
  if (!WaitFor([](const Lines& s) { return !s.empty() && s[0].find("PROMPT>") != std::string::npos; })) {
    Shell(Tmux() + " kill-server 2>/dev/null");
    throw std::runtime_error("the shell in the tmux pane showed no prompt");
  }
}

TmuxPane::~TmuxPane() { Shell(Tmux() + " kill-server 2>/dev/null"); }

std::string TmuxPane::Tmux() const { return "tmux -L " + socket_; }

void TmuxPane::Run(const std::string& command) {
  Shell(Tmux() + " send-keys -t 0 -l '" + command + "'");
  Shell(Tmux() + " send-keys -t 0 Enter");
}

void TmuxPane::Keys(const std::string& keys) { Shell(Tmux() + " send-keys -t 0 " + keys); }

TmuxPane::Lines TmuxPane::Capture() {
  std::string text = Shell(Tmux() + " capture-pane -p -t 0");
  Lines rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    start = end + 1;
  }
  if (rows.size() < static_cast<size_t>(rows_)) rows.resize(static_cast<size_t>(rows_));
  return rows;
}

bool TmuxPane::WaitFor(const std::function<bool(const Lines&)>& ready) {
  auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready(Capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxPane::WaitForText(const std::string& text) {
  return WaitFor([&](const Lines& s) {
    for (const std::string& row : s)
      if (row.find(text) != std::string::npos) return true;
    return false;
  });
}

int TmuxPane::ShellPid() {
  return std::atoi(Shell(Tmux() + " display-message -p -t 0 '#{pane_pid}'").c_str());
}
