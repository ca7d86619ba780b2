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
