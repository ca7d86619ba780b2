// The real binary in a real terminal: tmux runs it, send-keys types,
// capture-pane reads the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "binary_runner.h"
#include "screen_text.h"

namespace {

using Lines = std::vector<std::string>;
using namespace screen_text;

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

bool HaveTmux() { return system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server with one pane running a plain shell in a temporary folder.
class Pane {
 public:
  Pane(const TempDir& dir, int columns, int rows) {
    socket_ = "zundrel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
    dir.Write(".tmux.conf", "set -g status off\nset -g default-terminal screen\n");
    Shell(Tmux() + " -f " + dir.path + "/.tmux.conf new-session -d -x " +
          std::to_string(columns) + " -y " + std::to_string(rows) + " -c " + dir.path +
          " \"env -i HOME=" + dir.path + " TERM=screen PATH=/usr/bin:/bin PS1='PROMPT> ' sh\"");
    WaitFor([](const Lines& s) { return !s.empty() && s[0].find("PROMPT>") != std::string::npos; });
  }
  ~Pane() { Shell(Tmux() + " kill-server 2>/dev/null"); }

  // Types a command line and Enter.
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
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
      start = end + 1;
    }
    return rows;
  }

  bool WaitFor(const std::function<bool(const Lines&)>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready(Capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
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
  static inline int counter_ = 0;
};

std::string Binary() { return ZUNDREL_BINARY; }

Lines Padded(Lines rows, size_t count) {
  rows.resize(count);
  return rows;
}

}  // namespace

class Tmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  }
};

TEST_F(Tmux, UsageScreenStaysAfterTheSpaceBar) {
  TempDir dir;
  Pane pane(dir, 80, 25);
  pane.Run(Binary());
  // The whole frame, not just its first rows, before comparing.
  pane.WaitFor([](const Lines& s) { return Padded(s, 24) == UsageScreen(); });
  EXPECT_EQ(Padded(pane.Capture(), 24), UsageScreen());
  pane.Keys("a");
  pane.Keys("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Padded(pane.Capture(), 25)[24], "");  // still waiting
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s.size() == 25 && s[24] == "PROMPT>"; }));
  // The shell's prompt comes below the screen the program left.
  EXPECT_EQ(Padded(pane.Capture(), 24), UsageScreen());
  pane.Run("echo status=$?");
  EXPECT_TRUE(pane.WaitForText("status=0"));
}

TEST_F(Tmux, HelpPagesInTurnThenACleanScreenAndAsaneTerminal) {
  TempDir dir;
  Pane pane(dir, 80, 25);
  pane.Run(Binary() + " prog /h; echo status=$?; stty -a | tr \" \" \"\\n\" | grep -x -e -icanon -e -echo -e icanon -e echo");
  ASSERT_TRUE(pane.WaitForText("  This program will format"));
  ASSERT_TRUE(pane.WaitForText("Press Spacebar to Continue"));
  Lines page1 = pane.Capture();
  EXPECT_EQ(page1[0], std::string(14, ' ') + std::string(50, '-'));
  EXPECT_EQ(page1[3], "  This program will format your QuickBasic source code with the proper");
  EXPECT_EQ(page1[13], "  page numbers for the start of each SUB or FUNCTION.");
  EXPECT_EQ(page1[22], std::string(34, ' ') + "Press Spacebar to Continue");
  EXPECT_EQ(page1[23], "");
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitForText("  The correct usage is :"));
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) {
    return s.size() > 22 && s[22].find("Press Spacebar") != std::string::npos;
  }));
  Lines page2 = pane.Capture();
  EXPECT_EQ(page2[8], "  The correct usage is :");
  EXPECT_EQ(page2[20], "  /p        = Prints the source code after processing.");
  EXPECT_EQ(page2[22], std::string(34, ' ') + "Press Spacebar to Continue");
  for (int r = 0; r < 8; ++r) EXPECT_EQ(page2[r], "") << r;
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitForText("status=0"));
  // stty answers a moment after the status line.
  pane.WaitFor([](const Lines& s) { return s.size() > 2 && !s[2].empty(); });
  Lines after = pane.Capture();
  EXPECT_EQ(after[0], "status=0");  // the screen was cleared
  EXPECT_EQ(Lines(after.begin() + 1, after.begin() + 3), (Lines{"icanon", "echo"}));
}

TEST_F(Tmux, PassScreenAroundAScrolledWindow) {
  TempDir dir;
  std::string source;
  for (int i = 1; i <= 30; ++i) source += "x = " + std::to_string(i) + "\r\n";
  dir.Write("PROG.BAS", source);
  dir.Write("PROG.BAK", "older");
  Pane pane(dir, 80, 25);
  pane.Run("chmod 444 PROG.BAK; " + Binary() + " PROG; echo status=$?");
  ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"));
  Lines s = pane.Capture();
  Lines expected(25);
  expected[1] = std::string(79, '-');
  for (int i = 0; i < 15; ++i) expected[2 + i] = "    x = " + std::to_string(16 + i);
  expected[18] = "File already exists in line 0 of module ZUNDREL  at address 0000:0008";
  expected[20] = "Hit any key to return to system";
  expected[21] = std::string(79, '-');
  expected[22] = std::string(34, ' ') + "By Tessivar";
  EXPECT_EQ(Padded(s, 25), expected);
  pane.Keys("q");
  ASSERT_TRUE(pane.WaitForText("status=1"));
  EXPECT_EQ(dir.Read("PROG.BAS"), source);
}

TEST_F(Tmux, NoPrinterBoxAfterPrintRun) {
  TempDir dir;
  dir.Write("PROG.BAS", "x = 1\r\n");
  Pane pane(dir, 80, 25);
  pane.Run("PATH=/nonexistent " + Binary() + " PROG /P; echo status=$?");
  ASSERT_TRUE(pane.WaitForText("status=1"));
  Lines s = pane.Capture();
  std::string edge = Repeat(kH, 43);
  EXPECT_EQ(Lines(s.begin() + 9, s.begin() + 13),
            (Lines{std::string(17, ' ') + kTL + edge + kTR,
                   std::string(17, ' ') + kV + std::string(11, ' ') + "No Printer Installed" +
                       std::string(12, ' ') + kV,
                   std::string(17, ' ') + kV + " Therefore I can not Print The Source Code " + kV,
                   std::string(17, ' ') + kBL + edge + kBR}));
  for (int r = 0; r < 9; ++r) EXPECT_EQ(s[r], "") << r;
  EXPECT_EQ(s[13], "status=1");
  EXPECT_EQ(dir.Read("PROG.BAS"), "    x = 1\r\n");
}

TEST_F(Tmux, LargerTerminalShowsTheScreenTopLeftSmallerOneClips) {
  {
    TempDir dir;
    Pane pane(dir, 100, 30);
    pane.Run(Binary());
    pane.WaitFor([](const Lines& s) { return Padded(s, 24) == UsageScreen(); });
    EXPECT_EQ(Padded(pane.Capture(), 24), UsageScreen());
    pane.Keys("Space");
  }
  {
    TempDir dir;
    Pane pane(dir, 60, 20);
    pane.Run(Binary());
    ASSERT_TRUE(pane.WaitForText("ZUNDREL"));
    // Row 20, the last one this pane shows, comes last.
    pane.WaitFor([](const Lines& rows) { return rows.size() >= 20 && !rows[19].empty(); });
    Lines s = pane.Capture();
    Lines usage = UsageScreen();
    ASSERT_GE(s.size(), 20u);
    // Each row is the first 60 columns of the full screen's row.
    auto first_columns = [](const std::string& row) {
      std::string out;
      int columns = 0;
      for (size_t i = 0; i < row.size() && columns < 60;) {
        size_t len = (static_cast<unsigned char>(row[i]) >= 0xE0) ? 3 : 1;
        out += row.substr(i, len);
        i += len;
        ++columns;
      }
      out.erase(out.find_last_not_of(' ') + 1);
      return out;
    };
    for (int r = 0; r < 20; ++r) EXPECT_EQ(s[r], first_columns(usage[r])) << r;
    pane.Keys("Space");
  }
}

TEST_F(Tmux, SignalsRestoreTheTerminal) {
  for (const char* signal_name : {"INT", "TERM"}) {
    TempDir dir;
    // A name of its own, so that the signal reaches this run only.
    const std::string program = dir.path + "/zundrel-signal-" + std::to_string(getpid());
    ASSERT_EQ(symlink(Binary().c_str(), program.c_str()), 0);
    Pane pane(dir, 80, 25);
    pane.Run(program);
    ASSERT_TRUE(pane.WaitForText("Press SPACEBAR to Continue"));
    if (std::string(signal_name) == "INT")
      pane.Keys("C-c");
    else
      Shell("pkill -TERM -f " + program);
    // The shell takes over again; its next command sees the terminal.
    ASSERT_TRUE(pane.WaitFor([](const Lines& s) {
      return !s.empty() && s.back().find("PROMPT>") != std::string::npos;
    })) << signal_name;
    pane.Run("stty -a | tr \" \" \"\\n\" | grep -x -e -icanon -e -echo -e icanon -e echo");
    ASSERT_TRUE(pane.WaitFor([](const Lines& s) {
      for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == "icanon" && s[i + 1] == "echo") return true;
      return false;
    })) << signal_name;
  }
}
