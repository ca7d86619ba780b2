// zundrel.exe under Wine in a real terminal: tmux runs `wine zundrel.exe`,
// send-keys types, capture-pane reads what Wine's console shows. The Wine
// settings (a private prefix, no crash debugger) come from the caller,
// scripts/test.sh --windows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/scratch_folder.h"
#include "support/screen_text.h"
#include "support/tmux_pane.h"

namespace {

using Lines = std::vector<std::string>;
using namespace screen_text;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(name) + "='" + value + "' " : "";
}

// An 80x25 pane in UTF-8, with the caller's Wine settings.
class Pane : public TmuxPane {
 public:
  explicit Pane(const ScratchFolder& dir)
      : TmuxPane(dir.path, 80, 25,
                 "LANG=C.UTF-8 " + Setting("WINEPREFIX") + Setting("WINEDEBUG") +
                     Setting("WINEDLLOVERRIDES") + Setting("CUPS_SERVER")) {}
};

std::string Wine() { return std::string("wine ") + ZUNDREL_WINDOWS_EXE; }

// A program whose pass under Wine takes some seconds.
std::string LargeSource(size_t bytes) {
  std::string source;
  for (int i = 0; source.size() < bytes; ++i)
    source += "FOR i = 1 TO " + std::to_string(i) + "   ' count\r\nPRINT i\r\nNEXT i\r\n";
  return source;
}

// The shell's child that runs zundrel.exe (Wine's loader becomes the
// program's process); 0 when there is none.
pid_t ProgramOf(int shell) {
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                         "/children");
  pid_t child = 0;
  while (children >> child) {
    std::ifstream command("/proc/" + std::to_string(child) + "/cmdline");
    std::string words((std::istreambuf_iterator<char>(command)), {});
    if (words.find("zundrel.exe") != std::string::npos) return child;
  }
  return 0;
}

// Whether a signal waits for the stopped process or one of its threads
// (the terminal's SIGINT, or the one Wine's server sends to deliver a
// console control event).
bool SignalPending(pid_t pid) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ignored;
  for (const auto& thread : std::filesystem::directory_iterator(task, ignored)) {
    std::ifstream status(thread.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
      if (line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos)
        return true;
    }
  }
  return false;
}

// Waits until `ready` holds; false when the deadline passes first.
bool WaitUntil(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + TmuxPane::kDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    std::this_thread::yield();
  }
  return false;
}

long long SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The first file in `folder` whose name begins with `prefix`; empty when none.
std::string FileStartingWith(const std::string& folder, const std::string& prefix) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path().string();
  return "";
}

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
  pane.Run(Wine());
  const Lines usage = UsageScreen();
  ASSERT_TRUE(pane.WaitFor([&](const Lines& s) { return Lines(s.begin(), s.begin() + 24) == usage; }))
      << testing::PrintToString(pane.Capture());
  pane.Keys("Space");
  // The shell's prompt comes below the screen the program left.
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s[24] == "PROMPT>"; }))
      << testing::PrintToString(pane.Capture());
  Lines s = pane.Capture();
  EXPECT_EQ(Lines(s.begin(), s.begin() + 24), usage);
  pane.Run("echo status=$?");
  EXPECT_TRUE(pane.WaitForText("status=0"));
}

TEST_F(WineConsole, HelpPagesInTurnThenACleanScreenAndASaneTerminal) {
  ScratchFolder dir;
  Pane pane(dir);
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
  EXPECT_EQ(Lines(after.begin(), after.begin() + 3), (Lines{"status=0", "icanon", "echo"}));
}

TEST_F(WineConsole, CtrlCEndsTheRunAsWindowsDoesAndRestoresTheTerminal) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", "x = 1\r\n");
  Pane pane(dir);
  pane.Run(Wine() + "; echo status=$?; " + kTerminalModes);
  ASSERT_TRUE(pane.WaitForText("Press SPACEBAR to Continue"));
  pane.Keys("C-c");
  ASSERT_TRUE(pane.WaitFor([](const Lines& s) { return s[24] == "PROMPT>"; }))
      << testing::PrintToString(pane.Capture());
  Lines s = pane.Capture();
  // STATUS_CONTROL_C_EXIT (0xC000013A): its low byte is what the shell sees.
  EXPECT_EQ(Lines(s.begin() + 21, s.begin() + 24), (Lines{"status=58", "icanon", "echo"}));
  EXPECT_EQ(dir.Read("PROG.BAS"), "x = 1\r\n");
}

// The pass screen, its window scrolled, and a failure at the swap (a
// read-only PROG.BAK): every row of the 80x25 screen is the program's,
// the first one too, which shows nothing of the command line typed there.
TEST_F(WineConsole, PassScreenAroundAScrolledWindow) {
  ScratchFolder dir;
  std::string source;
  for (int i = 1; i <= 30; ++i) source += "x = " + std::to_string(i) + "\r\n";
  dir.Write("PROG.BAS", source);
  dir.Write("PROG.BAK", "older");
  dir.MakeReadOnly("PROG.BAK");
  Pane pane(dir);
  pane.Run(Wine() + " PROG; echo status=$?");
  ASSERT_TRUE(pane.WaitForText("Hit any key to return to system")) << testing::PrintToString(pane.Capture());
  Lines s = pane.Capture();
  Lines expected(25);
  expected[1] = std::string(79, '-');
  for (int i = 0; i < 15; ++i) expected[2 + i] = "    x = " + std::to_string(16 + i);
  expected[18] = "File already exists in line 0 of module ZUNDREL  at address 0000:0008";
  expected[20] = "Hit any key to return to system";
  expected[21] = std::string(79, '-');
  expected[22] = std::string(34, ' ') + "By Tessivar";
  s.resize(25);
  EXPECT_EQ(s, expected);
  pane.Keys("q");
  ASSERT_TRUE(pane.WaitForText("status=1"));
  EXPECT_EQ(dir.Read("PROG.BAS"), source);
}

// Ctrl-C while the pass writes the work file: the run ends as Windows ends
// it, before the swap; the source and the backup are as they were. The
// program is stopped while its work file is short of the whole text, the
// key is typed, and it goes on once the event waits for it.
TEST_F(WineConsole, CtrlCInAPassEndsTheRunBeforeTheSwap) {
  ScratchFolder dir;
  const std::string source = LargeSource(32 << 20);
  dir.Write("BIG.BAS", source);
  Pane pane(dir);
  // Without job control, so that the stop is the test's and not the shell's;
  // the shell goes on after the key, to print the status.
  pane.Run("set +m; trap : INT; " + Wine() + " BIG; echo status=$?");
  const std::string work = dir.PathOf("BIG.@$@");
  ASSERT_TRUE(WaitUntil([&] { return SizeOf(work) > 0; })) << "the pass never started";
  const pid_t program = ProgramOf(pane.ShellPid());
  ASSERT_NE(program, 0);
  ASSERT_EQ(kill(program, SIGSTOP), 0);
  ASSERT_LT(SizeOf(work), static_cast<long long>(source.size()))
      << "the pass ended before the key could be typed";
  pane.Keys("C-c");
  const bool delivered = WaitUntil([&] { return SignalPending(program); });
  ASSERT_EQ(kill(program, SIGCONT), 0);
  ASSERT_TRUE(delivered) << "the key reached no one";
  // STATUS_CONTROL_C_EXIT's low byte.
  EXPECT_TRUE(pane.WaitForText("status=58")) << testing::PrintToString(pane.Capture());
  EXPECT_EQ(dir.Read("BIG.BAS"), source);
  EXPECT_FALSE(dir.Exists("BIG.BAK"));
}

// Tool mode in place, Ctrl-C while its work file is being written: the
// work file is removed, the file is as it was, and the status is the one
// Windows gives an interrupted program.
TEST_F(WineConsole, CtrlCInToolModeRemovesTheWorkFile) {
  ScratchFolder dir;
  const std::string source = LargeSource(32 << 20);
  dir.Write("big.bas", source);
  Pane pane(dir);
  pane.Run("set +m; trap : INT; " + Wine() + " --backup -- big.bas; echo status=$?");
  std::string work;
  ASSERT_TRUE(WaitUntil([&] {
    work = FileStartingWith(dir.path, "big.bas.zundrel-");
    return !work.empty() && SizeOf(work) > 0;
  })) << "no work file";
  const pid_t program = ProgramOf(pane.ShellPid());
  ASSERT_NE(program, 0);
  ASSERT_EQ(kill(program, SIGSTOP), 0);
  pane.Keys("C-c");
  const bool delivered = WaitUntil([&] { return SignalPending(program); });
  ASSERT_EQ(kill(program, SIGCONT), 0);
  ASSERT_TRUE(delivered) << "the key reached no one";
  EXPECT_TRUE(pane.WaitForText("status=58")) << testing::PrintToString(pane.Capture());
  EXPECT_EQ(dir.Read("big.bas"), source);
  EXPECT_EQ(dir.List(), (Lines{".tmux.conf", "big.bas"}));
}
