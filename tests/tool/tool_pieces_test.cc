// The pieces of tool mode where a fault would hide from the end-to-end
// tests: the hunks of a diff at the edges of a file, and
// every host operation of an in-place write made to fail.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/run_error.h"
#include "fakes/fake_host_error.h"
#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "tool/tool_run.h"
#include "tool/unified_diff.h"

using namespace std::string_literals;

namespace {

// Lines "L1".."Ln", the new ones "N1".."Nn" where changed.
std::string Diff(size_t n, const std::vector<size_t>& changes, size_t context = 3) {
  std::vector<std::string> old_lines, new_lines;
  std::vector<bool> changed(n, false);
  for (size_t i = 0; i < n; ++i) {
    old_lines.push_back("L" + std::to_string(i + 1));
    new_lines.push_back(old_lines.back());
  }
  for (size_t c : changes) {
    changed[c - 1] = true;
    new_lines[c - 1] = "N" + std::to_string(c);
  }
  return UnifiedDiff("f", old_lines, new_lines, changed, context);
}

TEST(ToolPieces, DiffHunksAtTheEdgesAndBetween) {
  const std::string head = "--- f\n+++ f\n";
  EXPECT_EQ(Diff(5, {}), "");
  EXPECT_EQ(Diff(1, {1}), head + "@@ -1 +1 @@\n-L1\n+N1\n");
  EXPECT_EQ(Diff(3, {3}), head + "@@ -1,3 +1,3 @@\n L1\n L2\n-L3\n+N3\n");
  // Consecutive changes: removals first, then additions.
  EXPECT_EQ(Diff(2, {1, 2}), head + "@@ -1,2 +1,2 @@\n-L1\n-L2\n+N1\n+N2\n");
  // Six unchanged lines between: one hunk; seven: two.
  EXPECT_EQ(Diff(8, {1, 8}), head + "@@ -1,8 +1,8 @@\n-L1\n+N1\n L2\n L3\n L4\n L5\n L6\n L7\n-L8\n+N8\n");
  EXPECT_EQ(Diff(9, {1, 9}), head + "@@ -1,4 +1,4 @@\n-L1\n+N1\n L2\n L3\n L4\n"
                                    "@@ -6,4 +6,4 @@\n L6\n L7\n L8\n-L9\n+N9\n");
  EXPECT_EQ(Diff(3, {2}, 0), head + "@@ -2 +2 @@\n-L2\n+N2\n");
}

// ---- In place, against the in-memory host ---------------------------------

const std::string kMessy = "IF A THEN\nPRINT 1\nEND IF\n";

struct Host {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  int Run(const std::vector<std::string>& words) {
    ToolHost host{files, streams};
    return RunTool(host, words);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [path, file] : files.files) names.push_back(path);
    return names;
  }
};

TEST(ToolPieces, EveryFailedStepOfAnInPlaceWriteLeavesTheFileAsItWas) {
  struct Case {
    std::string op;
    int pass;  // calls of the operation that succeed first
    bool backup;
    std::vector<std::string> names_after;
    bool exchange = true;  // a disk that can exchange two names
    std::string why = "no space left on device";
  };
  const std::vector<Case> cases = {
      {"create", 0, false, {"d/a.bas"}},
      {"write", 0, false, {"d/a.bas"}},
      {"sync", 0, false, {"d/a.bas"}},
      // The first close is the source's, opened once: read for its lines,
      // compared with the text as it is laid out, and lending the work file
      // its permissions.
      {"close", 1, false, {"d/a.bas"}},
      {"exchange", 0, false, {"d/a.bas"}},
      {"replace", 0, false, {"d/a.bas"}, false},
      {"create", 1, true, {"d/a.bas"}},
      {"sync", 1, true, {"d/a.bas"}},
      // The backup is put in place ahead of the file, so that it can be
      // taken back: when the replace fails, no backup is left.
      {"exchange", 0, true, {"d/a.bas"}},
      {"rename", 0, true, {"d/a.bas"}},
      {"replace", 0, true, {"d/a.bas"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + " after " + std::to_string(c.pass) + (c.backup ? " with backup" : "") +
                 (c.exchange ? "" : ", no exchange"));
    Host host;
    host.files.Put("d/a.bas", kMessy);
    host.files.exchange = c.exchange;
    host.files.faults.push_back({c.op, "", kDiskFull, c.pass});
    std::vector<std::string> words = {"--", "d/a.bas"};
    if (c.backup) words.insert(words.begin(), "--backup");
    EXPECT_EQ(host.Run(words), 2);
    EXPECT_EQ(host.files.Data("d/a.bas"), kMessy);
    EXPECT_EQ(host.Names(), c.names_after);
    if (host.files.Has("d/a.bak")) {
      EXPECT_EQ(host.files.Data("d/a.bak"), kMessy);
    }
    EXPECT_EQ(host.streams.error, "d/a.bas: " + c.why + "; left as it was\n");
  }
}

// After the exchange: the file that left cannot be looked at, it is
// another's save, or the old text's name cannot be removed; and taking the
// exchange back fails too. No failure removes a name that may hold the only
// copy of a text, and the message says where each text is; every file of
// the folder is checked byte for byte.
TEST(ToolPieces, NoFailureAfterTheExchangeCostsAText) {
  const std::string formatted = "    IF A THEN\n        PRINT 1\n    END IF\n";
  const std::string saved = "PRINT \"saved\"\n";
  enum After { kLookFails, kSavedOver, kRemoveFails };
  struct Case {
    const char* name;
    After after;
    bool take_back_fails;
    int status;
    // What each name holds afterwards: the file, and the work file's name
    // ("" where it must be gone); the message, where WORK stands for it.
    std::string file, work, said;
  };
  const std::vector<Case> cases = {
      {"the file that left cannot be looked at", kLookFails, false, 2, kMessy, "",
       "a.bas: input/output error (the replaced file could not be checked); left as it was\n"},
      {"... and the exchange cannot be taken back", kLookFails, true, 2, formatted, kMessy,
       "a.bas: input/output error (the replaced file could not be checked); the formatted text could not be taken "
       "back: a.bas holds it, and WORK the text it replaced\n"},
      {"an editor's save just before the exchange", kSavedOver, false, 2, saved, "",
       "a.bas: changed while being formatted; left as it was\n"},
      {"... and the exchange cannot be taken back", kSavedOver, true, 2, formatted, saved,
       "a.bas: changed while being formatted; the formatted text could not be taken back: a.bas holds it, and WORK "
       "the text it replaced\n"},
      {"the old text's name cannot be removed", kRemoveFails, false, 0, formatted, kMessy,
       "reformatted a.bas\na.bas: its old text stays in WORK (it could not be removed: permission denied); the next "
       "run removes it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    host.files.Put("a.bas", kMessy);
    int exchanges = 0;
    bool exchanged = false;
    std::string work;
    host.files.on_call = [&](const std::string& op, const std::string& path) {
      if (op == "exchange") {
        ++exchanges;
        work = path;
        if (exchanges == 1 && c.after == kSavedOver) host.files.Put("a.bas", saved);
        if (exchanges == 2 && c.take_back_fails) ThrowFakeFailure(kDeviceIoError, op, path);
        exchanged = true;
        return;
      }
      if (!exchanged) return;
      if (op == "look" && c.after == kLookFails && path == work) ThrowFakeFailure(kDeviceIoError, op, path);
      if (op == "remove" && c.after == kRemoveFails) ThrowFakeFailure(kPathFileAccessError, op, path);
    };
    EXPECT_EQ(host.Run({"--", "a.bas"}), c.status);
    ASSERT_FALSE(work.empty());
    // What left the file where the exchange could not be taken back may
    // be another's save: it gets a name no later run's clean-up takes.
    if (c.take_back_fails) work += ".kept";
    std::string said = c.said;
    if (said.find("WORK") != std::string::npos) said.replace(said.find("WORK"), 4, work);
    EXPECT_EQ(host.streams.error, said);
    std::vector<std::string> names = {"a.bas"};
    if (!c.work.empty()) names.push_back(work);
    EXPECT_EQ(host.Names(), names);
    EXPECT_EQ(host.files.Data("a.bas"), c.file);
    if (!c.work.empty()) {
      EXPECT_EQ(host.files.Data(work), c.work);
    }
  }
}

// --backup with an older backup, on a disk that cannot exchange two names
// (Windows): the older backup is renamed to a work file's name and the old
// text's copy takes its name, so that a refused replace puts both back and
// leaves the older backup as it was. A failure of any of those renames
// leaves every text at a name, and the message says where the backups are
// where they could not be put back; every file is checked byte for byte.
TEST(ToolPieces, WithoutAnExchangeARefusedReplaceKeepsTheOlderBackup) {
  const std::string formatted = "    IF A THEN\n        PRINT 1\n    END IF\n";
  const std::string older = "PRINT \"older\"\n";
  struct Case {
    const char* name;
    bool replace_fails;
    std::set<int> failing_renames;  // which renames fail, counted from 0
    int status;
    std::string said;  // WORK stands for the older backup's work file name
    std::map<std::string, std::string> files;
  };
  const std::string refused = "d/a.bas: no space left on device; left as it was";
  // The renames: the older backup to a work file's name (0), the copy to
  // the backup's name (1); after a refused replace, the copy away again
  // (2) and the older backup back (3).
  const std::vector<Case> cases = {
      {"the replace succeeds", false, {}, 0, "reformatted d/a.bas\n", {{"d/a.bas", formatted}, {"d/a.bak", kMessy}}},
      {"the replace fails", true, {}, 2, refused + "\n", {{"d/a.bas", kMessy}, {"d/a.bak", older}}},
      {"the older backup cannot be renamed", false, {0}, 2, refused + "\n", {{"d/a.bas", kMessy}, {"d/a.bak", older}}},
      {"the copy cannot take the backup's name", false, {1}, 2, refused + "\n",
       {{"d/a.bas", kMessy}, {"d/a.bak", older}}},
      {"the replace fails, and so does taking the copy away again", true, {2}, 2,
       refused + " (d/a.bak holds the old text, and WORK the backup before it)\n",
       {{"d/a.bas", kMessy}, {"d/a.bak", kMessy}, {"WORK", older}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    host.files.Put("d/a.bas", kMessy);
    host.files.Put("d/a.bak", older);
    host.files.exchange = false;
    int renames = 0;
    std::string formatted_file;  // the first work file made
    host.files.on_call = [&](const std::string& op, const std::string& path) {
      if (op == "create" && formatted_file.empty()) formatted_file = path;
      if ((op == "replace" && c.replace_fails && path == formatted_file) ||
          (op == "rename" && c.failing_renames.count(renames++)))
        ThrowFakeFailure(kDiskFull, op, path);
    };
    EXPECT_EQ(host.Run({"--backup", "--", "d/a.bas"}), c.status);
    // The one name besides the file and its backup, if any: the older
    // backup set aside, which no later run's clean-up takes.
    std::string work;
    for (const std::string& name : host.Names())
      if (name != "d/a.bas" && name != "d/a.bak") work = name;
    std::map<std::string, std::string> files;
    for (const auto& [name, text] : c.files) {
      if (name != "WORK") {
        files[name] = text;
        continue;
      }
      EXPECT_TRUE(work.starts_with("d/a.bas.zundrel-") && work.ends_with(".kept")) << work;
      files[work] = text;
    }
    std::string said = c.said;
    if (said.find("WORK") != std::string::npos) said.replace(said.find("WORK"), 4, work);
    EXPECT_EQ(host.streams.error, said);
    std::map<std::string, std::string> now;
    for (const std::string& name : host.Names()) now[name] = host.files.Data(name);
    EXPECT_EQ(now, files);
  }
}

// A file is opened once and read once, whether it changes or not: its
// lines are compared as they are laid out. Only where it changes in place
// is it opened again: to copy the unchanged bytes before the first
// difference into the work file, and for the backup's copy of the old text.
TEST(ToolPieces, EachFileIsOpenedOnceAndReadOnce) {
  const std::string neat = "    IF A THEN\n        PRINT 1\n    END IF\n";
  const std::string late = neat + "PRINT 2\n";  // the first difference on line 4
  // A whole read is one block with the text and one that finds the end;
  // the bytes before the difference are what was read, not read again.
  struct Case {
    std::vector<std::string> words;
    std::string text;
    size_t opens, reads;
  };
  const std::vector<Case> cases = {
      {{"--check", "--", "a.bas"}, neat, 1, 2},  {{"--check", "--", "a.bas"}, kMessy, 1, 2},
      {{"--diff", "--", "a.bas"}, kMessy, 1, 2}, {{"--", "a.bas"}, neat, 1, 2},
      {{"--", "a.bas"}, kMessy, 1, 2},           {{"--", "a.bas"}, late, 1, 2},
      // The backup's copy reads just the size the file had.
      {{"--backup", "--", "a.bas"}, kMessy, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.text);
    Host host;
    host.files.Put("a.bas", c.text);
    host.Run(c.words);
    size_t opens = 0, reads = 0;
    for (const std::string& call : host.files.log) {
      if (call == "open a.bas") ++opens;
      if (call == "read a.bas") ++reads;
    }
    EXPECT_EQ(opens, c.opens);
    EXPECT_EQ(reads, c.reads);
  }
}

// Another run on the same file, and another program's save while it is
// formatted: that path fails, the file keeps what the other one wrote, no
// work file is left, and the other paths are still done.
TEST(ToolPieces, ALockedOrChangedFileIsLeftToTheOtherRun) {
  const std::string formatted = "    IF A THEN\n        PRINT 1\n    END IF\n";
  {
    Host host;
    host.files.Put("a.bas", kMessy);
    host.files.Put("b.bas", kMessy);
    const int held = host.files.Lock("a.bas");
    EXPECT_EQ(host.Run({"--quiet", "--", "a.bas", "b.bas"}), 2);
    host.files.Unlock(held);
    EXPECT_EQ(host.streams.error, "a.bas: in use by another run\n");
    EXPECT_EQ(host.files.Data("a.bas"), kMessy);
    EXPECT_EQ(host.files.Data("b.bas"), formatted);
  }
  for (bool in_place : {false, true}) {
    Host host;
    host.files.Put("a.bas", kMessy);
    host.files.Put("b.bas", kMessy);
    bool saved = false;
    // The save lands while the formatted text is on its way to the disk.
    host.files.on_call = [&](const std::string& op, const std::string& path) {
      if (saved || op != "sync" || path.rfind("a.bas", 0) != 0) return;
      saved = true;
      if (in_place)
        host.files.Rewrite("a.bas", "PRINT 2\n");
      else
        host.files.Put("a.bas", "PRINT 2\n");
    };
    EXPECT_EQ(host.Run({"--quiet", "--", "a.bas", "b.bas"}), 2) << in_place;
    EXPECT_EQ(host.streams.error, "a.bas: changed while being formatted; left as it was\n") << in_place;
    EXPECT_EQ(host.files.Data("a.bas"), "PRINT 2\n") << in_place;
    EXPECT_EQ(host.files.Data("b.bas"), formatted) << in_place;
    EXPECT_EQ(host.Names(), (std::vector<std::string>{"a.bas", "b.bas"})) << in_place;
  }
}

TEST(ToolPieces, AFailedDirectorySyncAfterTheRenameIsNoFailure) {
  Host host;
  host.files.Put("a.bas", kMessy);
  host.files.faults.push_back({"syncdir", "", kDeviceIoError});
  EXPECT_EQ(host.Run({"--quiet", "--", "a.bas"}), 0);
  EXPECT_EQ(host.files.Data("a.bas"), "    IF A THEN\n        PRINT 1\n    END IF\n");
}

TEST(ToolPieces, StandardOutputThatCannotBeWrittenIsAFailure) {
  Host host;
  host.streams.input = kMessy;
  host.streams.output_error = kDiskFull;
  EXPECT_EQ(host.Run({"-"}), 2);
  EXPECT_EQ(host.streams.error, "zundrel: standard output: no space left on device\n");
  Host check;
  check.files.Put("a.bas", kMessy);
  check.streams.output_error = kDiskFull;
  EXPECT_EQ(check.Run({"--check", "a.bas"}), 2);
}

TEST(ToolPieces, LinksInTheMemoryHost) {
  Host host;
  host.files.Put("real/t.bas", kMessy);
  host.files.links["l.bas"] = "real/t.bas";
  host.files.links["tree/l.bas"] = "../real/t.bas";
  host.files.Put("tree/own.bas", kMessy);
  EXPECT_EQ(host.Run({"--check", "tree"}), 1);
  EXPECT_EQ(host.streams.output, "tree/own.bas\n");
  EXPECT_EQ(host.Run({"--quiet", "--", "l.bas"}), 0);
  EXPECT_EQ(host.files.links.count("l.bas"), 1u);
  EXPECT_NE(host.files.Data("real/t.bas"), kMessy);
}

}  // namespace
