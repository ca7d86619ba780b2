// The names only Windows reads as it does, end to end: zundrel.exe on real
// files in a temporary folder, both front doors. Names Win32 cannot make
// (two one apart from letter case, a device's name) are made through
// Wine's Unix side, as a case-sensitive folder or a share holds them. The
// layouts expected are worked out here: 4 blanks a level, CR LF kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "host/windows/wide_text.h"
#include "support/binary_runner.h"
#include "support/scratch_folder.h"
#include "support/wine_unix_side.h"

namespace {

const std::string kMessy = "IF 1 THEN\r\nPRINT \"lower\"\r\nEND IF\r\n";
const std::string kNeat = "    IF 1 THEN\r\n        PRINT \"lower\"\r\n    END IF\r\n";
const std::string kOther = "PRINT \"upper\"\r\n";

// Every file of the folder, read through the Unix side (so that a twin or
// a device's name is read as the file it is), by name.
std::map<std::string, std::string> Files(const ScratchFolder& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.List()) out[name] = ReadThroughUnixSide(dir.PathOf(name));
  return out;
}

// The short name Windows gives the file, or "" where it has none.
std::string ShortNameOf(const std::string& path) {
  wchar_t name[MAX_PATH] = {};
  if (GetShortPathNameW(WideFromUtf8(path).c_str(), name, MAX_PATH) == 0) return "";
  const std::wstring whole = name;
  return Utf8FromWide(whole.substr(whole.find_last_of(L"\\/") + 1));
}

}  // namespace

// GAME.BAS and game.bas side by side: the name reaches either file, and a
// replace through it may land on the other, so both front doors refuse the
// file (a walk refuses both) before a byte is written; every file of the
// folder is as it was.
TEST(WindowsNames, CaseTwinsAreRefusedBeforeAnythingIsWritten) {
  if (!UnderWine()) GTEST_SKIP() << "the twin is made through Wine's Unix side";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool tool;
    std::string said;  // in what the run says
  } cases[] = {
      {"in place", {"--", "game.bas"}, true, "game.bas: another file's name, "},
      {"in place with a backup", {"--backup", "--", "game.bas"}, true, "differs only in letter case"},
      {"a walk in place", {"--", "."}, true, "./GAME.BAS: another file's name, ./game.bas, differs only in letter case"},
      {"a walk with backups", {"--backup", "."}, true, "./game.bas: another file's name"},
      {"a walk checked", {"--check", "."}, true, "differs only in letter case"},
      {"the DOS run", {"game"}, false, "Error while opening files."},
      {"the DOS run, upper case", {"GAME"}, false, "Error while opening files."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    dir.Write("game.bas", kMessy);
    ASSERT_TRUE(WriteThroughUnixSide(dir.PathOf("GAME.BAS"), kOther));
    const std::map<std::string, std::string> before = {{"GAME.BAS", kOther}, {"game.bas", kMessy}};
    ASSERT_EQ(Files(dir), before);
    if (c.tool) {
      const ToolResult result = RunZundrelTool(dir.path, c.args);
      EXPECT_EQ(result.status, 2);
      EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    } else {
      const BinaryResult result = RunZundrel(dir.path, c.args);
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    }
    EXPECT_EQ(Files(dir), before);
    EXPECT_TRUE(RemoveThroughUnixSide(dir.path));
  }
  // A backup's twins alike: game.bas alone, GAME.BAK and game.bak beside it.
  for (const bool tool : {true, false}) {
    SCOPED_TRACE(tool ? "tool mode's backup" : "the DOS run's backup");
    ScratchFolder dir;
    dir.Write("game.bas", kMessy);
    dir.Write("game.bak", "old backup\r\n");
    ASSERT_TRUE(WriteThroughUnixSide(dir.PathOf("GAME.BAK"), kOther));
    const std::map<std::string, std::string> before = Files(dir);
    ASSERT_EQ(before.size(), 3u);
    const int status = tool ? RunZundrelTool(dir.path, {"--backup", "--", "game.bas"}).status
                            : RunZundrel(dir.path, {"game"}).status;
    EXPECT_EQ(status, tool ? 2 : 1);
    EXPECT_EQ(Files(dir), before);
    EXPECT_TRUE(RemoveThroughUnixSide(dir.path));
  }
}

// An 8.3 short name stands for its file: the file is formatted under its
// own name, and the backup is named from that long name, never from the
// short one, through both front doors.
TEST(WindowsNames, AShortNameFormatsTheFileItStandsFor) {
  struct Case {
    const char* what;
    bool tool;
    bool backup;
  } cases[] = {{"tool mode", true, false}, {"tool mode with a backup", true, true}, {"the DOS run", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    dir.Write("LongProgramName.bas", kMessy);
    const std::string short_name = ShortNameOf(dir.PathOf("LongProgramName.bas"));
    if (short_name.empty() || short_name == "LongProgramName.bas")
      GTEST_SKIP() << "this disk gives no short names";
    int status = -1;
    if (c.tool) {
      std::vector<std::string> args = {"--", short_name};
      if (c.backup) args.insert(args.begin(), "--backup");
      status = RunZundrelTool(dir.path, args).status;
    } else {
      status = RunZundrel(dir.path, {short_name.substr(0, short_name.rfind('.'))}).status;
    }
    EXPECT_EQ(status, 0);
    std::map<std::string, std::string> expected = {{"LongProgramName.bas", kNeat}};
    if (c.backup) expected["LongProgramName.bak"] = kMessy;
    EXPECT_EQ(Files(dir), expected);
  }
}

// Windows opens CON, AUX, COM1 and the like as devices, in any folder and
// with any extension: named, they are refused without being read; in a
// walk they are passed over, and the files with those names on the disk
// below stay as they were.
TEST(WindowsNames, DevicesAreRefusedWithoutReading) {
  for (const char* device : {"CON", "AUX", "COM1", "NUL", "aux.bas", "com1.BAS"}) {
    SCOPED_TRACE(device);
    ScratchFolder dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check", "--", device}, std::vector<std::string>{"--", device}}) {
      const ToolResult result = RunZundrelTool(dir.path, args);
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err.find(std::string(device) + ": not a regular file; left as it was\n"), 0u) << result.err;
    }
  }
  if (!UnderWine()) GTEST_SKIP() << "files with a device's name are made through Wine's Unix side";
  ScratchFolder dir;
  dir.Write("real.bas", kMessy);
  for (const char* name : {"aux.bas", "COM1.bas", "con.bas"}) ASSERT_TRUE(WriteThroughUnixSide(dir.PathOf(name), kMessy));
  const std::map<std::string, std::string> before = Files(dir);
  ASSERT_EQ(before.size(), 4u);
  ToolResult result = RunZundrelTool(dir.path, {"--check", "."});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "./real.bas\n");
  EXPECT_EQ(result.err, "1 file would be reformatted, 0 unchanged\n");
  result = RunZundrelTool(dir.path, {"--", "."});
  EXPECT_EQ(result.status, 0);
  std::map<std::string, std::string> after = before;
  after["real.bas"] = kNeat;
  EXPECT_EQ(Files(dir), after);
  EXPECT_TRUE(RemoveThroughUnixSide(dir.path));
}

// Windows drops the blanks and dots that end a name: "F.BAS." is F.BAS,
// and its backup is F.BAK.
TEST(WindowsNames, TrailingDotsAndBlanksAreReadAsWindowsReadsThem) {
  for (const char* given : {"F.BAS.", "F.BAS ", "F.BAS. ."}) {
    SCOPED_TRACE(given);
    ScratchFolder dir;
    dir.Write("F.BAS", kMessy);
    const ToolResult result = RunZundrelTool(dir.path, {"--backup", "--", given});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Files(dir), (std::map<std::string, std::string>{{"F.BAK", kMessy}, {"F.BAS", kNeat}}));
  }
}
