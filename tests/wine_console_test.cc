// zundrel.exe under Wine in a real terminal: tmux runs `wine zundrel.exe`,
// send-keys types, capture-pane reads what Wine's console shows. The Wine
// settings (a private prefix, no crash debugger) come from the caller,
// scripts/test.sh --windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using Lines = std::vector<std::string>;
using namespace screen_text;

// Returns only what the command writes to stdout. The exit status is dropped, and a failed popen
// gives an empty string, so callers judge by the text alone.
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

// An unset variable yields an empty string, so it stays unset in the pane. The trailing space lets
// several settings be joined in front of the shell command.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(name) + "='" + value + "' " : "";
}

// One tmux server with an 80x25 pane running a plain shell, in UTF-8,
// with the caller's Wine settings.
class Pane {
 public:
  explicit Pane(const ScratchFolder& dir) {
    // The process id keeps parallel test processes apart, and the counter keeps panes within one
    // process apart, so each Pane has its own tmux server to kill.
    socket_ = "zundrel-wine-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
    // With the status line off, the pane keeps all 25 rows; the tests index up to row 24.
    dir.Write(".tmux.conf", "set -g status off\nset -g default-terminal screen\n");
    // env -i drops the caller's environment, so only the variables listed here reach the shell and
    // Wine.
    Shell(Tmux() + " -f " + dir.path + "/.tmux.conf new-session -d -x 80 -y 25 -c " + dir.path +
          " \"env -i HOME=" + dir.path + " TERM=screen LANG=C.UTF-8 PATH=/usr/bin:/bin " +
          Setting("WINEPREFIX") + Setting("WINEDEBUG") + Setting("WINEDLLOVERRIDES") +
          Setting("CUPS_SERVER") + "PS1='PROMPT> ' sh\"");
    // Keys must not be sent before the shell has drawn its prompt. If it never does, ready_ stays
    // false and each test stops at its first assertion.
    ready_ = WaitFor([](const Lines& s) { return !s.empty() && s[0].find("PROMPT>") != std::string::npos; });
  }
  ~Pane() { Shell(Tmux() + " kill-server 2>/dev/null"); }
  bool ready() const { return ready_; }

  // The command is wrapped in single quotes, so it must contain none itself; this also carries $?
  // unexpanded to the pane's shell. With -l tmux types the text literally, so Enter, a key name,
  // needs a second call.
  void Run(const std::string& command) {
    Shell(Tmux() + " send-keys -t 0 -l '" + command + "'");
    Shell(Tmux() + " send-keys -t 0 Enter");
  }
  void Keys(const std::string& keys) { Shell(Tmux() + " send-keys -t 0 " + keys); }

  Lines Capture() {
    std::string text = Shell(Tmux() + " capture-pane -p -t 0");
    Lines rows;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string row = text.substr(start, end - start);
      // Strips the padding, so the prompt "PROMPT> " reads as "PROMPT>". On a blank row
      // find_last_not_of returns npos, and npos + 1 wraps to 0, which erases the whole row.
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
      start = end + 1;
    }
    // Guarantees 25 rows even if the capture came back empty, so tests can index s[24] and slice
    // without checking.
    rows.resize(25);
    return rows;
  }

  // Wine starts in a few seconds; a loaded 2-core machine may take far longer.
  bool WaitFor(const std::function<bool(const Lines&)>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready(Capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Looks at one row at a time, so text that wraps across two rows is not found.
  bool WaitForText(const std::string& text) {
    return WaitFor([&](const Lines& s) {
      for (const std::string& row : s)
        if (row.find(text) != std::string::npos) return true;
      return false;
    });
  }

 private:
  std::string Tmux() const { return "tmux -L " + socket_; }
  std::string socket_;
  bool ready_ = false;
  static inline int counter_ = 0;
};

std::string Wine() { return std::string("wine ") + ZUNDREL_WINDOWS_EXE; }

// Puts each stty word on its own line; grep -x then matches whole words, so echo does not also
// match echoe. Line mode prints icanon, then echo. Double quotes are used because Run adds the
// single ones.
const char kTerminalModes[] = "stty -a | tr \" \" \"\\n\" | grep -x -e -icanon -e -echo -e icanon -e echo";

}  // namespace

class WineConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "run through scripts/test.sh --windows";
    ASSERT_EQ(system("command -v tmux >/dev/null 2>&1 && command -v wine >/dev/null 2>&1"), 0)
        << "tmux and wine are needed (scripts/install-deps.sh --windows)";
  }
};

TEST_F(WineConsole, UsageScreenStaysAfterTheSpaceBar) {
  ScratchFolder dir;
  Pane pane(dir);
  ASSERT_TRUE(pane.ready());
  pane.Run(Wine());
  const Lines usage = UsageScreen();
  // Row 24 is left out, since the expected screen covers rows 0 to 23.
  ASSERT_TRUE(pane.WaitFor([&](const Lines& s) { return Lines(s.begin(), s.begin() + 24) == usage; }))
      << testing::PrintToString(pane.Capture());
  pane.Keys("Space");
  // The shell's prompt comes below the screen the program left.
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s[24] == "PROMPT>"; }))
      << testing::PrintToString(pane.Capture());
  Lines s = pane.Capture();
  EXPECT_EQ(Lines(s.begin(), s.begin() + 24), usage);
  pane.Run("echo status=$?");
  // The typed line shows "status=$?", so only the command's output can match.
  EXPECT_TRUE(pane.WaitForText("status=0"));
}

TEST_F(WineConsole, HelpPagesInTurnThenACleanScreenAndASaneTerminal) {
  ScratchFolder dir;
  Pane pane(dir);
  ASSERT_TRUE(pane.ready());
  // Joined in one line, so the status and terminal modes are read straight after the program ends,
  // before another prompt appears.
  pane.Run(Wine() + " prog /h; echo status=$?; " + kTerminalModes);
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) {
    return s[22].find("Press Spacebar to Continue") != std::string::npos &&
           s[13].find("page numbers") != std::string::npos;
  })) << testing::PrintToString(pane.Capture());
  Lines page1 = pane.Capture();
  EXPECT_EQ(page1[0], std::string(14, ' ') + std::string(50, '-'));
  EXPECT_EQ(page1[3], "  This program will format your QuickBasic source code with the proper");
  EXPECT_EQ(page1[13], "  page numbers for the start of each SUB or FUNCTION.");
  EXPECT_EQ(page1[22], std::string(34, ' ') + "Press Spacebar to Continue");
  for (int r : {1, 2, 14, 21, 23, 24}) EXPECT_EQ(page1[r], "") << r;
  pane.Keys("Space");
  // Page 1 has the same prompt on row 22, so row 8 is what tells that page 2 has arrived.
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) {
    return s[8] == "  The correct usage is :" && s[22].find("Press Spacebar") != std::string::npos;
  })) << testing::PrintToString(pane.Capture());
  Lines page2 = pane.Capture();
  EXPECT_EQ(page2[9], "  ZUNDREL filename.BAS [indention] [/h] [/p]");
  EXPECT_EQ(page2[20], "  /p        = Prints the source code after processing.");
  EXPECT_EQ(page2[22], std::string(34, ' ') + "Press Spacebar to Continue");
  for (int r = 0; r < 8; ++r) EXPECT_EQ(page2[r], "") << r;
  pane.Keys("Space");
  // The program cleared the screen; the terminal is in line mode again.
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s[3] == "PROMPT>"; }))
      << testing::PrintToString(pane.Capture());
  Lines after = pane.Capture();
  // Three lines of output on rows 0 to 2 put the prompt on row 3, which the wait above relies on.
  EXPECT_EQ(Lines(after.begin(), after.begin() + 3), (Lines{"status=0", "icanon", "echo"}));
}

TEST_F(WineConsole, CtrlCEndsTheRunAsWindowsDoesAndRestoresTheTerminal) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", "x = 1\r\n");
  Pane pane(dir);
  ASSERT_TRUE(pane.ready());
  pane.Run(Wine() + "; echo status=$?; " + kTerminalModes);
  ASSERT_TRUE(pane.WaitForText("Press SPACEBAR to Continue"));
  pane.Keys("C-c");
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s[24] == "PROMPT>"; }))
      << testing::PrintToString(pane.Capture());
  Lines s = pane.Capture();
  // STATUS_CONTROL_C_EXIT (0xC000013A): its low byte is what the shell sees.
  EXPECT_EQ(Lines(s.begin() + 21, s.begin() + 24), (Lines{"status=58", "icanon", "echo"}));
  // The interrupted run must leave the source file byte for byte as written.
  EXPECT_EQ(dir.Read("PROG.BAS"), "x = 1\r\n");
}
