// The real binary in a real terminal: tmux runs it, send-keys types,
// capture-pane reads the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "support/binary_runner.h"
#include "support/screen_text.h"
#include "support/tmux_pane.h"

namespace {

using Lines = std::vector<std::string>;
using namespace screen_text;

bool HaveTmux() { return system("command -v tmux >/dev/null 2>&1") == 0; }

// The pane, with the process its shell runs in the foreground (the
// program).
class Pane : public TmuxPane {
 public:
  Pane(const TempDir& dir, int columns, int rows) : TmuxPane(dir.path, columns, rows) {}

  // 0 when none appears before the deadline.
  pid_t Program() {
    const std::string parent = std::to_string(ShellPid());
    pid_t found = 0;
    WaitUntil([&] {
      for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = std::atoi(name.c_str());
        if (ProcField(pid, "status", "PPid") == parent) found = pid;
      }
      return found != 0;
    }, TmuxPane::kDeadline);
    return found;
  }
};

// Bytes the process has read so far, from /proc.
long long BytesRead(pid_t pid) {
  std::string rchar = ProcField(pid, "io", "rchar");
  return rchar.empty() ? -1 : std::stoll(rchar);
}

// Whether the process sleeps in poll, waiting for a key.
bool WaitsInPoll(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
  std::string wchan;
  in >> wchan;
  return ProcField(pid, "status", "State").substr(0, 1) == "S" &&
         wchan.find("poll") != std::string::npos;
}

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
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return Padded(s, 24) == UsageScreen(); }));
  EXPECT_EQ(Padded(pane.Capture(), 24), UsageScreen());
  const pid_t program = pane.Program();
  ASSERT_NE(program, 0);
  ASSERT_TRUE(WaitUntil([&] { return WaitsInPoll(program); }));
  const long long before = BytesRead(program);
  ASSERT_GE(before, 0);
  pane.Keys("a");
  pane.Keys("Enter");
  // Still waiting: it has read both keys and sleeps for the next one
  // (rather than ending).
  auto ended = [&] {
    const std::string state = ProcField(program, "status", "State");
    return state.empty() || state[0] == 'Z';
  };
  ASSERT_TRUE(WaitUntil([&] { return ended() || (BytesRead(program) >= before + 2 && WaitsInPoll(program)); }));
  ASSERT_FALSE(ended()) << "the program ended on a key that was not the space bar";
  EXPECT_EQ(BytesRead(program), before + 2);
  EXPECT_EQ(Padded(pane.Capture(), 25)[24], "");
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
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s.size() > 2 && !s[2].empty(); }));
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
    ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return Padded(s, 24) == UsageScreen(); }));
    EXPECT_EQ(Padded(pane.Capture(), 24), UsageScreen());
    pane.Keys("Space");
  }
  {
    TempDir dir;
    Pane pane(dir, 60, 20);
    pane.Run(Binary());
    ASSERT_TRUE(pane.WaitForText("ZUNDREL"));
    // Row 20, the last one this pane shows, comes last.
    ASSERT_TRUE(pane.WaitFor([](const Lines& rows) { return rows.size() >= 20 && !rows[19].empty(); }));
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
  for (int sig : {SIGINT, SIGTERM}) {
    const char* signal_name = sig == SIGINT ? "INT" : "TERM";
    TempDir dir;
    Pane pane(dir, 80, 25);
    pane.Run(Binary());
    ASSERT_TRUE(pane.WaitForText("Press SPACEBAR to Continue"));
    const pid_t program = pane.Program();
    ASSERT_NE(program, 0);
    // The handler is in place before the signal is sent.
    ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(program, sig); })) << signal_name;
    if (sig == SIGINT)
      pane.Keys("C-c");
    else
      ASSERT_EQ(kill(program, SIGTERM), 0);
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
