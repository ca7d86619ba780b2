// A replace that Windows stops half way, reached through the backend's
// replace call: ReplaceFileW's documented failures made on the real disk
// (tests/fakes/half_way_replace.h), another program holding a file where a
// case needs it until the backend's replace is over. After each, every file of the folder is read byte for
// byte: each text is at a name, and what the program says tells where.
// The outcomes are worked out here from what Windows documents:
//   1176 with a backup name: nothing moved, so nothing is replaced;
//   1176 without one: the old file is gone, the new one under its own
//     name, which the program then puts in place;
//   1177: the old file under the backup's name, the new one under its
//     own: the new one is put in place, or else (another program holds
//     it) the old one back, or else (that one is held too) both stay where
//     they are and the program says so.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "dos/dos_host_error.h"
#include "driver/run.h"
#include "fakes/fake_machine.h"
#include "fakes/half_way_replace.h"
#include "fakes/memory_std_streams.h"
#include "host/machine.h"
#include "host/screen.h"
#include "host/windows/wide_text.h"
#include "support/scratch_folder.h"
#include "tool/tool_run.h"

namespace {

using Stop = HalfWayReplace::Stop;
using Held = HalfWayReplace::Held;
using Files = std::map<std::string, std::string>;

const std::string kMessy = "IF 1 THEN\r\nPRINT \"lower\"\r\nEND IF\r\n";
// Four blanks a level, the top level the first; CR LF kept.
const std::string kNeat = "    IF 1 THEN\r\n        PRINT \"lower\"\r\n    END IF\r\n";

// The six letters a name of the program's own ends in, made "XXXXXX".
std::string WithoutItsLetters(const std::string& name) {
  static const std::regex kOwn(R"((\.zundrel-(old-)?)[a-z0-9]{6})");
  return std::regex_replace(name, kOwn, "$1XXXXXX");
}

// Every file of the folder, by name (the program's own names without
// their letters), and which of them are read-only.
Files FilesOf(const ScratchFolder& dir) {
  Files out;
  for (const std::string& name : dir.List()) out[WithoutItsLetters(name)] = dir.Read(name);
  return out;
}
std::set<std::string> ReadOnlyOf(const ScratchFolder& dir) {
  std::set<std::string> out;
  for (const std::string& name : dir.List()) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(dir.PathOf(name)).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      out.insert(WithoutItsLetters(name));
  }
  return out;
}

// Runs with the current folder set to `path`, and puts it back.
struct InFolder {
  explicit InFolder(const std::string& path) {
    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    before = here;
    EXPECT_TRUE(SetCurrentDirectoryW(WideFromUtf8(path).c_str()));
  }
  ~InFolder() { SetCurrentDirectoryW(before.c_str()); }
  std::wstring before;
};

unsigned long ErrorOfStop(Stop stop) {
  return stop == Stop::kReplacedUnderBackup ? ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 : ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

}  // namespace

// The backend's call on its own: with a backup name of the caller's (the
// DOS run's NAME.BAK) and without (tool mode: the old file then takes a
// name of the program's for the call, NAME.zundrel-old-XXXXXX, removed
// once the replace has succeeded), a plain source and a read-only one
// (what stands at the source's name and the old text are read-only
// afterwards; the formatted text left under its work name is not).
TEST(WindowsReplaceRecovery, EveryDocumentedStopLeavesEachTextAtAName) {
  enum class Result { kReplaced, kTheRenamesToTake, kRefused, kLeftApart };
  // "OLD" stands for the old text's name: the caller's backup, or the
  // program's own, which goes once the replace has succeeded.
  struct Case {
    const char* what;
    Stop stop;
    Held held;
    Result result;
    Files files;
  } cases[] = {
      {"1176 with the names kept: refused", Stop::kNeitherMoved, Held::kNothing, Result::kRefused,
       {{"PROG.BAS", "old"}, {"PROG.@$@", "formatted"}}},
      {"1176 with the old file gone: the new one put in place", Stop::kReplacedRemoved, Held::kNothing,
       Result::kReplaced, {{"PROG.BAS", "formatted"}}},
      {"1177: the new one put in place", Stop::kReplacedUnderBackup, Held::kNothing, Result::kReplaced,
       {{"PROG.BAS", "formatted"}, {"OLD", "old"}}},
      {"1177, the new one held: the old one put back", Stop::kReplacedUnderBackup, Held::kNew, Result::kRefused,
       {{"PROG.BAS", "old"}, {"PROG.@$@", "formatted"}}},
      {"1177, both held: each where it is, and said", Stop::kReplacedUnderBackup, Held::kNewAndOld,
       Result::kLeftApart, {{"OLD", "old"}, {"PROG.@$@", "formatted"}}},
  };
  for (const Case& c : cases) {
    for (const bool with_backup : {true, false}) {
      for (const bool read_only : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (with_backup ? ", a backup asked for" : ", no backup") +
                     (read_only ? ", read-only" : ""));
        ScratchFolder dir;
        dir.Write("PROG.BAS", "old");
        dir.Write("PROG.@$@", "formatted");
        if (read_only) dir.MakeReadOnly("PROG.BAS");
        HalfWayReplace fs(c.stop, c.held);
        const std::string backup = with_backup ? dir.PathOf("PROG.BAK") : "";
        const std::string own_name = "PROG.BAS.zundrel-old-XXXXXX";
        Result result = Result::kRefused;
        HostError error;
        ReplaceLeftApart apart;
        try {
          result = fs.ReplaceKeepingMetadata(dir.PathOf("PROG.@$@"), dir.PathOf("PROG.BAS"), backup)
                       ? Result::kReplaced
                       : Result::kTheRenamesToTake;
        } catch (const ReplaceLeftApart& caught) {
          apart = caught;
          error = caught;
          result = Result::kLeftApart;
        } catch (const HostError& caught) {
          error = caught;
        }
        EXPECT_EQ(fs.calls, 1);
        EXPECT_EQ(static_cast<int>(result), static_cast<int>(c.result));
        if (result == Result::kRefused || result == Result::kLeftApart) {
          // The failure Windows gave, as the DOS run shows it.
          EXPECT_EQ(error.native, static_cast<long>(ErrorOfStop(c.stop)));
          EXPECT_EQ(DosErrorNumber(error), kPathFileAccessError);
        }
        Files expected;
        std::set<std::string> expected_read_only;
        for (const auto& [name, text] : c.files) {
          std::string real = name;
          if (name == "OLD") {
            if (!with_backup && c.result == Result::kReplaced) continue;
            real = with_backup ? "PROG.BAK" : own_name;
          }
          expected[real] = text;
          if (read_only && real != "PROG.@$@") expected_read_only.insert(real);
        }
        EXPECT_EQ(FilesOf(dir), expected);
        EXPECT_EQ(ReadOnlyOf(dir), expected_read_only);
        if (result == Result::kLeftApart) {
          EXPECT_EQ(WithoutItsLetters(apart.old_text_at), with_backup ? backup : dir.PathOf(own_name));
          EXPECT_EQ(apart.new_text_at, dir.PathOf("PROG.@$@"));
        }
        for (const std::string& name : dir.List())
          SetFileAttributesW(WideFromUtf8(dir.PathOf(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
      }
    }
  }
}

// Tool mode over the same stops: what it says of the file, its status, and
// every file of the folder. Its work file is NAME.zundrel-XXXXXX, and the
// old file's name for the call NAME.zundrel-old-XXXXXX; with --backup the
// backup NAME.bak is a copy of the old text, put in place before the
// replace and taken back when the replace fails.
TEST(WindowsReplaceRecovery, ToolModeSaysWhereEachTextIs) {
  const std::string work = "game.bas.zundrel-XXXXXX", own = "game.bas.zundrel-old-XXXXXX";
  struct Case {
    const char* what;
    Stop stop;
    Held held;
    bool backup;
    int status;
    std::string said;
    Files files;
  } cases[] = {
      {"1176 with the names kept", Stop::kNeitherMoved, Held::kNothing, false, 2,
       "game.bas: permission denied; left as it was\n", {{"game.bas", kMessy}}},
      {"1176 with the old file gone", Stop::kReplacedRemoved, Held::kNothing, false, 0, "reformatted game.bas\n",
       {{"game.bas", kNeat}}},
      {"1177", Stop::kReplacedUnderBackup, Held::kNothing, false, 0, "reformatted game.bas\n", {{"game.bas", kNeat}}},
      {"1177 with a backup", Stop::kReplacedUnderBackup, Held::kNothing, true, 0, "reformatted game.bas\n",
       {{"game.bas", kNeat}, {"game.bak", kMessy}}},
      {"1177, the new one held", Stop::kReplacedUnderBackup, Held::kNew, false, 2,
       "game.bas: permission denied; left as it was\n", {{"game.bas", kMessy}}},
      {"1177, the new one held, with a backup", Stop::kReplacedUnderBackup, Held::kNew, true, 2,
       "game.bas: permission denied; left as it was\n", {{"game.bas", kMessy}}},
      {"1177, both held", Stop::kReplacedUnderBackup, Held::kNewAndOld, false, 2,
       "game.bas: permission denied; the file is not there: its old text is in " + own +
           ", the formatted text in " + work + "\n",
       {{own, kMessy}, {work, kNeat}}},
      {"1177, both held, with a backup", Stop::kReplacedUnderBackup, Held::kNewAndOld, true, 2,
       "game.bas: permission denied; the file is not there: its old text is in " + own +
           ", the formatted text in " + work + "\n",
       {{own, kMessy}, {work, kNeat}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    dir.Write("game.bas", kMessy);
    HalfWayReplace fs(c.stop, c.held);
    MemoryStdStreams streams;
    int status = -1;
    {
      InFolder here(dir.path);
      ToolHost host{fs, streams};
      std::vector<std::string> words = {"--", "game.bas"};
      if (c.backup) words.insert(words.begin(), "--backup");
      status = RunTool(host, words);
    }
    EXPECT_EQ(fs.calls, 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(WithoutItsLetters(streams.error), c.said);
    EXPECT_EQ(streams.output, "");
    EXPECT_EQ(FilesOf(dir), c.files);
  }
}

// The DOS run's swap over the same stops: the old NAME.BAK is removed
// first, so the call's backup name is free. Where the new file is put in
// place, the run ends as any other; else "Path/File access error" at the
// swap (0008). Where neither text is at PROG.BAS, PROG.BAK and PROG.@$@
// stay, and the next run, finding no PROG.BAS, touches neither.
TEST(WindowsReplaceRecovery, TheDosRunKeepsEachText) {
  const std::string kAccessError = "Path/File access error in line 0 of module ZUNDREL  at address 0000:0008";
  struct Case {
    const char* what;
    Stop stop;
    Held held;
    int status;
    Files files;
  } cases[] = {
      {"1176 with the names kept", Stop::kNeitherMoved, Held::kNothing, 1, {{"PROG.BAS", kMessy}}},
      {"1177", Stop::kReplacedUnderBackup, Held::kNothing, 0, {{"PROG.BAS", kNeat}, {"PROG.BAK", kMessy}}},
      {"1177, the new one held", Stop::kReplacedUnderBackup, Held::kNew, 1, {{"PROG.BAS", kMessy}}},
      {"1177, both held", Stop::kReplacedUnderBackup, Held::kNewAndOld, 1,
       {{"PROG.BAK", kMessy}, {"PROG.@$@", kNeat}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    dir.Write("PROG.BAS", kMessy);
    dir.Write("PROG.BAK", "old backup\r\n");
    HalfWayReplace fs(c.stop, c.held);
    FakeTerminal terminal;
    FakePrinter printer;
    FakeInterruptions interruptions;
    const auto run = [&](std::vector<std::string>& rows, std::string& streamed) {
      InFolder here(dir.path);
      terminal.streamed.clear();
      const Machine machine{&fs,
                            &terminal,
                            &printer,
                            "PROG",
                            [] { return std::string("12-22-2026"); },
                            [](std::function<void()> body) { return std::thread(std::move(body)); },
                            &interruptions,
                            1};
      Dos dos(machine);
      const int status = RunProgram(dos);
      rows.clear();
      for (int r = 1; r <= Screen::kRows; ++r) rows.emplace_back(dos.console.screen().Row(r));
      streamed = terminal.streamed;
      return status;
    };
    std::vector<std::string> rows;
    std::string streamed;
    EXPECT_EQ(run(rows, streamed), c.status);
    EXPECT_EQ(fs.calls, 1);
    bool reported = false;
    for (const std::string& row : rows) reported |= row.find(kAccessError) == 0;
    EXPECT_EQ(reported, c.status != 0);
    EXPECT_EQ(FilesOf(dir), c.files);
    if (c.files.count("PROG.BAS") == 0) {
      EXPECT_EQ(run(rows, streamed), 1);
      EXPECT_NE(streamed.find("Error while opening files."), std::string::npos) << streamed;
      EXPECT_EQ(FilesOf(dir), c.files);
    }
  }
}
