// Whole runs of the program on the fake machine: every way a run ends.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "base/run_error.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kRule(79, '-');

// The pass screen around the lines left in its window (rows 3 to 21).
Lines PassScreen(const Lines& window, const Lines& below = {}) {
  std::vector<Placed> placed = {{2, 1, kRule}, {22, 1, kRule}, {23, 35, "By Tessivar"}};
  for (size_t i = 0; i < window.size(); ++i)
    placed.push_back({static_cast<int>(3 + i), 1, window[i]});
  for (size_t i = 0; i < below.size(); ++i)
    placed.push_back({static_cast<int>(3 + window.size() + i), 1, below[i]});
  return ScreenOf(placed);
}

std::string Report(const std::string& message, const std::string& at) {
  return message + " in line 0 of module ZUNDREL  at address " + at;
}

}  // namespace

TEST(Run, EmptyTailShowsUsageAndTouchesNoFile) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x\r\n");
  EXPECT_EQ(run.Run("   "), 0);
  EXPECT_NE(run.Rows()[10].find("ZUNDREL"), std::string::npos);
  EXPECT_EQ(run.fake.files.files.size(), 1u);
  EXPECT_EQ(run.fake.files.log, Lines{});
}

TEST(Run, HelpSwitchWinsOverEverything) {
  for (const char* tail : {"prog /h", "PROG /H /P", "/H"}) {
    FakeRun run;
    run.fake.files.Put("PROG.BAS", "x\r\n");
    EXPECT_EQ(run.Run(tail), 0) << tail;
    EXPECT_EQ(run.Rows(), Lines(25)) << tail;  // cleared at the end
    EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "x\r\n");
    EXPECT_EQ(run.fake.files.log, Lines{}) << tail;
    EXPECT_EQ(run.fake.terminal.polls, 2) << tail;
  }
}

TEST(Run, DirectoriesNamedLikeSwitchesAreNoSwitches) {
  FakeRun run;
  run.fake.files.Put("/home/pat/prog.bas", "FOR i = 1 TO 2\r\nNEXT\r\n");
  EXPECT_EQ(run.Run("/home/pat/prog 2"), 0);
  EXPECT_EQ(run.fake.files.Data("/home/pat/prog.bas"), "  FOR i = 1 TO 2\r\n  NEXT\r\n");
  EXPECT_TRUE(run.fake.files.Has("/home/pat/prog.bak"));
  EXPECT_EQ(run.fake.printer.bytes, "");
}

TEST(Run, OverflowIsReportedBeforeAnythingIsOpened) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x\r\n");
  EXPECT_EQ(run.Run("PROG 40000"), 1);
  EXPECT_EQ(run.fake.terminal.streamed,
            "\r\n" + Report("Overflow", "0000:0004") + "\r\n");
  EXPECT_EQ(run.fake.files.log, Lines{});
}

TEST(Run, MissingSourceOrUncreatableWorkFile) {
  {
    FakeRun run;
    EXPECT_EQ(run.Run("PROG"), 1);
    EXPECT_EQ(run.fake.terminal.streamed, "Error while opening files.\r\n");
    EXPECT_TRUE(run.fake.files.files.empty());  // no work file
  }
  {
    FakeRun run;
    run.fake.files.Put("PROG.BAS", "x\r\n");
    run.fake.files.faults.push_back({"create", "PROG.@$@", kPathFileAccessError});
    EXPECT_EQ(run.Run("PROG"), 1);
    EXPECT_EQ(run.fake.terminal.streamed, "Error while opening files.\r\n");
    EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "x\r\n");
    EXPECT_EQ(run.fake.files.log.back(), "close PROG.BAS");
  }
  {
    // The base name of "..\SRC\PROG" is the whole word: the file is found.
    FakeRun run;
    run.fake.files.Put("../src/Prog.bas", "x\r\n");
    EXPECT_EQ(run.Run("..\\src\\prog"), 0);
    EXPECT_TRUE(run.fake.files.Has("../src/Prog.bak"));
  }
}

TEST(Run, EmptySourceIsInputPastEndOfFile) {
  for (const std::string& source : {std::string(""), std::string("\x1aREST")}) {
    FakeRun run;
    run.fake.files.Put("PROG.BAS", source);
    run.fake.files.Put("PROG.BAK", "old");
    EXPECT_EQ(run.Run("PROG"), 1);
    // The empty work file went with the failed run.
    EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
    EXPECT_EQ(run.fake.files.Data("PROG.BAS"), source);
    EXPECT_EQ(run.fake.files.Data("PROG.BAK"), "old");
    EXPECT_EQ(run.Rows(), PassScreen({"", Report("Input past end of file", "0000:0007")}));
  }
}

TEST(Run, ExistingBackupAndWorkFileAreReplaced) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x=1\r\n");
  run.fake.files.Put("PROG.BAK", "older");
  run.fake.files.Put("PROG.@$@", "stale work");
  EXPECT_EQ(run.Run("PROG"), 0);
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "    x=1\r\n");
  EXPECT_EQ(run.fake.files.Data("PROG.BAK"), "x=1\r\n");
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
  EXPECT_EQ(run.Rows(), Lines(25));
}

TEST(Run, ReadOnlyBackupStopsTheSwap) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x=1\r\n");
  run.fake.files.Put("PROG.BAK", "kept", /*writable=*/false);
  EXPECT_EQ(run.Run("PROG"), 1);
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "x=1\r\n");
  EXPECT_EQ(run.fake.files.Data("PROG.BAK"), "kept");
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
  EXPECT_EQ(run.Rows(), PassScreen({"    x=1", "", Report("File already exists", "0000:0008")}));
}

TEST(Run, RefusedReplaceLeavesTheSourceInPlace) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x=1\r\n");
  run.fake.files.exchange = false;
  run.fake.files.faults.push_back({"replace", "PROG.@$@", kRenameAcrossDisks});
  EXPECT_EQ(run.Run("PROG"), 1);
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "x=1\r\n");
  // The backup's name the swap had given the source went with it.
  EXPECT_FALSE(run.fake.files.Has("PROG.BAK"));
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
}

TEST(Run, RefusedSecondRenamePutsTheSourceBackWithoutHardLinks) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x=1\r\n");
  run.fake.files.hard_links = false;
  run.fake.files.faults.push_back({"rename", "PROG.@$@", kRenameAcrossDisks});
  EXPECT_EQ(run.Run("PROG"), 1);
  // The old text goes back to its name and the formatted one, which can
  // be made again, goes with the failed run.
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "x=1\r\n");
  EXPECT_FALSE(run.fake.files.Has("PROG.BAK"));
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
}

TEST(Run, DiskFullDuringThePassLeavesTheSource) {
  FakeRun run;
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "x = " + std::to_string(i) + "\r\n";
  run.fake.files.Put("PROG.BAS", source);
  run.fake.files.space_left = 100000;
  EXPECT_EQ(run.Run("PROG"), 1);
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), source);
  EXPECT_FALSE(run.fake.files.Has("PROG.BAK"));
  // What got through is not left to keep the disk full.
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
  // The report's closing line end scrolls the full window once more.
  EXPECT_EQ(run.Rows()[19], Report("Disk full", "0000:0007"));
  EXPECT_EQ(run.Rows()[20], "");
}

TEST(Run, LineEndsNulsAndEndMarks) {
  struct Case {
    std::string source, formatted;
  } cases[] = {
      {"a\rb\r", "    a\r\n    b\r\n"},
      {"a\nb\n", "    a\r\n    b\r\n"},
      {"a\r\nb\nc\rd", "    a\r\n    b\r\n    c\r\n    d\r\n"},
      {std::string("a\0\r\n\0b", 6), "    a\r\n    b\r\n"},
      {"a\r\nb\r\n\x1a", "    a\r\n    b\r\n"},
      {"a\r\n\x1a\x1a", "    a\r\n"},
      {"a\r\n\x1aold text\r\n", "    a\r\n\x1aold text\r\n"},
      {"DO\r\n\x1aLOOP", "    DO\r\n'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!\r\n\x1aLOOP"},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.fake.files.Put("PROG.BAS", c.source);
    EXPECT_EQ(run.Run("PROG"), 0);
    EXPECT_EQ(run.fake.files.Data("PROG.BAS"), c.formatted) << c.source;
    EXPECT_EQ(run.fake.files.Data("PROG.BAK"), c.source);
  }
}

TEST(Run, PassWindowShowsTheLastLines) {
  FakeRun run;
  Lines source, shown;
  for (int i = 1; i <= 25; ++i) source.push_back("x = " + std::to_string(i));
  run.fake.files.Put("PROG.BAS", CrLf(source));
  // Halt the run where it would end, to see the pass screen.
  run.fake.files.faults.push_back({"remove", "", kFileNotFound});
  run.fake.files.Put("PROG.BAK", "", /*writable=*/false);
  EXPECT_EQ(run.Run("PROG"), 1);
  for (int i = 10; i <= 25; ++i) shown.push_back("    x = " + std::to_string(i));
  EXPECT_EQ(run.Rows(), PassScreen(shown, {"", Report("File already exists", "0000:0008")}));
}

TEST(Run, FilesKeepTheSpellingOfTheUsersFile) {
  FakeRun run;
  run.fake.files.Put("Src.Old/prog.bas", "x\r\n");
  // Another file on a disk that tells letter case apart: prog.bas's backup
  // is prog.bak.
  run.fake.files.Put("Src.Old/PROG.BAK", "older");
  EXPECT_EQ(run.Run("src.old\\PROG.txt"), 0);
  Lines names;
  for (const auto& [path, file] : run.fake.files.files) names.push_back(path);
  EXPECT_EQ(names, (Lines{"Src.Old/PROG.BAK", "Src.Old/prog.bak", "Src.Old/prog.bas"}));
  EXPECT_EQ(run.fake.files.Data("Src.Old/prog.bak"), "x\r\n");
  EXPECT_EQ(run.fake.files.Data("Src.Old/PROG.BAK"), "older");
}

TEST(Run, PrintWithoutPrinter) {
  FakeRun run;
  run.fake.printer.present = false;
  run.fake.files.Put("PROG.BAS", "x\r\n");
  EXPECT_EQ(run.Run("PROG /P"), 1);
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), "    x\r\n");
  EXPECT_EQ(run.fake.terminal.bells, 1);
  EXPECT_EQ(run.Rows()[10], std::string(17, ' ') + "\xBA" + std::string(11, ' ') +
                                "No Printer Installed" + std::string(12, ' ') + "\xBA");
  EXPECT_EQ(run.Rows()[1], "");  // the pass screen is gone
}

TEST(Run, FatalReportOnTheConsoleWaitsForAKey) {
  FakeRun run;
  run.fake.terminal.console = true;
  run.fake.terminal.keys = {"", "q"};
  run.fake.files.Put("PROG.BAS", "");
  EXPECT_EQ(run.Run("PROG"), 1);
  EXPECT_EQ(run.Rows(), PassScreen({"", Report("Input past end of file", "0000:0007"), "",
                                    "Hit any key to return to system"}));
  EXPECT_EQ(run.dos->console.screen().row, 7);
  EXPECT_TRUE(run.fake.terminal.keys.empty());
}

TEST(Run, FatalReportDoesNotHangWhenInputHasEnded) {
  FakeRun run;
  run.fake.terminal.console = true;  // keys: none, so every poll finds the end
  run.fake.files.Put("PROG.BAS", "");
  EXPECT_EQ(run.Run("PROG"), 1);
  EXPECT_LT(run.fake.terminal.polls, 1000);
}

// The swap finds every name beside the source from the source's own
// spelling: it lists the folder at most once, however large the folder.
TEST(Run, TheSwapListsTheFolderAtMostOnce) {
  FakeRun run;
  for (int i = 0; i < 200; ++i) run.fake.files.Put("other" + std::to_string(i) + ".txt", "");
  run.fake.files.Put("prog.bas", "x=1\r\n");
  run.fake.files.Put("prog.bak", "older");
  ASSERT_EQ(run.Run("PROG"), 0);
  const std::vector<std::string>& log = run.fake.files.log;
  const auto swap = std::find(log.begin(), log.end(), "sync prog.@$@");
  ASSERT_NE(swap, log.end());
  EXPECT_LE(std::count(swap, log.end(), "list "), 1);
  EXPECT_EQ(run.fake.files.Data("prog.bas"), "    x=1\r\n");
  EXPECT_EQ(run.fake.files.Data("prog.bak"), "x=1\r\n");
}

// The work file is born with what the source has, and a run never writes
// through a name it did not make.
TEST(Run, TheWorkFileIsNewAndLikeTheSource) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "x=1\r\n");
  run.fake.files.files["PROG.BAS"].metadata = "owner pat, mode 0600, user.note";
  std::string at_first_write;
  run.fake.files.on_call = [&](const std::string& op, const std::string& path) {
    if (op == "write" && path == "PROG.@$@" && at_first_write.empty())
      at_first_write = run.fake.files.files.at("PROG.@$@").metadata;
  };
  ASSERT_EQ(run.Run("PROG"), 0);
  EXPECT_EQ(at_first_write, "owner pat, mode 0600, user.note");
  EXPECT_EQ(run.fake.files.files.at("PROG.BAS").metadata, "owner pat, mode 0600, user.note");

  // What stands at the work file's name: replaced when it is a plain file
  // of ours, else the run stops before it writes anything.
  struct Stale {
    const char* what;
    std::function<void(MemoryFileSystem&)> plant;
    int status;
  } stale[] = {
      {"a plain file of ours", [](MemoryFileSystem& f) { f.Put("PROG.@$@", "half"); }, 0},
      // Left by an earlier run that ended at the swap: it never blocks the next.
      {"a read-only file of ours",
       [](MemoryFileSystem& f) { f.Put("PROG.@$@", "formatted", /*writable=*/false); }, 0},
      {"a symbolic link", [](MemoryFileSystem& f) { f.links["PROG.@$@"] = "victim.txt"; }, 1},
      {"a second name of the source",
       [](MemoryFileSystem& f) { f.files["PROG.@$@"] = f.files.at("PROG.BAS"); }, 1},
      // A run killed before the last step of its swap leaves the old text
      // under two names, PROG.BAK and the work file's.
      {"a second name of the backup",
       [](MemoryFileSystem& f) {
         f.Put("PROG.BAK", "old");
         f.files["PROG.@$@"] = f.files.at("PROG.BAK");
       },
       0},
      {"another's file",
       [](MemoryFileSystem& f) {
         f.Put("PROG.@$@", "theirs");
         f.files["PROG.@$@"].foreign = true;
       },
       1},
      {"a folder", [](MemoryFileSystem& f) { f.directories.insert("PROG.@$@"); }, 1},
  };
  for (const Stale& s : stale) {
    FakeRun planted;
    planted.fake.files.Put("PROG.BAS", "x=1\r\n");
    planted.fake.files.Put("victim.txt", "victim");
    s.plant(planted.fake.files);
    EXPECT_EQ(planted.Run("PROG"), s.status) << s.what;
    EXPECT_EQ(planted.fake.files.Data("victim.txt"), "victim") << s.what;
    if (s.status == 0) {
      EXPECT_EQ(planted.fake.files.Data("PROG.BAS"), "    x=1\r\n") << s.what;
      EXPECT_FALSE(planted.fake.files.Has("PROG.@$@")) << s.what;
    } else {
      EXPECT_EQ(planted.fake.files.Data("PROG.BAS"), "x=1\r\n") << s.what;
      EXPECT_FALSE(planted.fake.files.Has("PROG.BAK")) << s.what;
      EXPECT_NE(planted.fake.terminal.streamed.find("Error while opening files."), std::string::npos)
          << s.what;
    }
  }
}

// A source that is a symbolic link to a file on another disk, which can
// have no second name beside the link: the work file is made beside the
// file the link leads to, the backup beside the link is a copy of the old
// text, flushed and named before the file is replaced, and the link stays
// a link. Where the swap fails, nothing new is left: the source as it was,
// no backup, no work file on either side.
TEST(Run, ALinkedSourceOnAnotherDiskGetsACopyAsItsBackup) {
  const std::string kOld = "x=1\r\n", kNew = "    x=1\r\n";
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> plant;
    int status;
  } cases[] = {
      {"across disks", [](MemoryFileSystem& f) { f.faults.push_back({"link", "target.bas", kRenameAcrossDisks}); }, 0},
      {"on a disk without hard links", [](MemoryFileSystem& f) { f.hard_links = false; }, 0},
      {"a copy an earlier run left beside the link",
       [](MemoryFileSystem& f) {
         f.faults.push_back({"link", "target.bas", kRenameAcrossDisks});
         f.Put("PROG.@$@", "x=");
       },
       0},
      {"an older backup",
       [](MemoryFileSystem& f) {
         f.faults.push_back({"link", "target.bas", kRenameAcrossDisks});
         f.Put("PROG.BAK", "older");
       },
       0},
      {"the copy's write fails",
       [](MemoryFileSystem& f) {
         f.faults.push_back({"link", "target.bas", kRenameAcrossDisks});
         f.faults.push_back({"write", "PROG.@$@", kDiskFull});
       },
       1},
      {"the exchange fails",
       [](MemoryFileSystem& f) {
         f.faults.push_back({"link", "target.bas", kRenameAcrossDisks});
         f.faults.push_back({"exchange", "target.@$@", kPermissionDenied});
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRun run;
    MemoryFileSystem& files = run.fake.files;
    files.Put("real/target.bas", kOld);
    files.links["PROG.BAS"] = "real/target.bas";
    c.plant(files);
    // What each file holds when it is flushed.
    std::map<std::string, std::string> flushed;
    files.on_call = [&](const std::string& op, const std::string& path) {
      if (op == "sync" && files.files.count(path)) flushed[path] = files.files.at(path).data;
    };
    EXPECT_EQ(run.Run("PROG"), c.status);
    EXPECT_EQ(files.links, (std::map<std::string, std::string>{{"PROG.BAS", "real/target.bas"}}));
    std::vector<std::string> names;
    for (const auto& [name, file] : files.files) names.push_back(name);
    if (c.status != 0) {
      EXPECT_EQ(names, std::vector<std::string>{"real/target.bas"});
      EXPECT_EQ(files.Data("real/target.bas"), kOld);
      continue;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PROG.BAK", "real/target.bas"}));
    EXPECT_EQ(files.Data("real/target.bas"), kNew);
    EXPECT_EQ(files.Data("PROG.BAK"), kOld);
    EXPECT_NE(files.files.at("PROG.BAK").id, files.files.at("real/target.bas").id);
    // The formatted file is made beside the file it replaces, the copy
    // beside the link; the copy is flushed and has its name before that
    // file is replaced.
    EXPECT_EQ(flushed, (std::map<std::string, std::string>{{"PROG.@$@", kOld}, {"real/target.@$@", kNew}}));
    const std::vector<std::string>& log = files.log;
    const auto at = [&](const std::string& call) { return std::find(log.begin(), log.end(), call) - log.begin(); };
    const auto named = at("rename PROG.@$@"), exchanged = at("exchange real/target.@$@");
    EXPECT_LT(at("sync PROG.@$@"), named);
    EXPECT_LT(named, exchanged);
    EXPECT_NE(std::find(log.begin() + named, log.begin() + exchanged, "syncdir "), log.begin() + exchanged)
        << "the backup's name was not flushed before the exchange";
  }
}
