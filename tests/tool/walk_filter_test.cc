// What a folder walk passes over: --exclude patterns written as in a
// .gitignore, by the rules written out here, and what the host says git
// ignores, on the in-memory host.
#include "tool/walk_filter.h"

#include <gtest/gtest.h>

#include "fakes/fake_ignored_files.h"
#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "tool/exclude_patterns.h"
#include "tool/source_walk.h"
#include "tool/tool_run.h"

namespace {

TEST(ExcludePatterns, GitignoreRules) {
  struct Case {
    std::vector<std::string> patterns;
    std::string path;
    bool is_folder;
    bool excluded;
  };
  const std::vector<Case> cases = {
      // A name alone: at any depth; file or folder.
      {{"gen.bas"}, "gen.bas", false, true},
      {{"gen.bas"}, "a/b/gen.bas", false, true},
      {{"gen.bas"}, "a/gen.bas.old", false, false},
      {{"vendor"}, "vendor", true, true},
      {{"vendor"}, "a/vendor", true, true},
      {{"vendor"}, "vendor", false, true},
      // A "/" at the end: folders only.
      {{"vendor/"}, "vendor", true, true},
      {{"vendor/"}, "vendor", false, false},
      {{"vendor/"}, "a/vendor", true, true},
      // A "/" inside or first: from the walked folder.
      {{"a/gen.bas"}, "a/gen.bas", false, true},
      {{"a/gen.bas"}, "x/a/gen.bas", false, false},
      {{"/gen.bas"}, "gen.bas", false, true},
      {{"/gen.bas"}, "a/gen.bas", false, false},
      {{"a/*.bas"}, "a/x.bas", false, true},
      {{"a/*.bas"}, "a/b/x.bas", false, false},
      // Wildcards stop at "/"; "**" does not.
      {{"*.BAS"}, "a/X.BAS", false, true},
      {{"*.BAS"}, "a/x.bas", false, false},
      {{"g?n.bas"}, "gen.bas", false, true},
      {{"g?n.bas"}, "gn.bas", false, false},
      {{"[gh]en.bas"}, "hen.bas", false, true},
      {{"[!gh]en.bas"}, "hen.bas", false, false},
      {{"[a-f]en.bas"}, "fen.bas", false, true},
      {{"**/gen.bas"}, "gen.bas", false, true},
      {{"**/gen.bas"}, "a/b/gen.bas", false, true},
      {{"a/**/gen.bas"}, "a/gen.bas", false, true},
      {{"a/**/gen.bas"}, "a/b/c/gen.bas", false, true},
      {{"a/**/gen.bas"}, "b/a/gen.bas", false, false},
      {{"a/**"}, "a/b/c.bas", false, true},
      {{"a/**"}, "a", true, false},
      {{"a*/x.bas"}, "ab/x.bas", false, true},
      {{"a*/x.bas"}, "a/b/x.bas", false, false},
      {{"\\*.bas"}, "*.bas", false, true},
      {{"\\*.bas"}, "a.bas", false, false},
      // The last pattern that matches decides; "!" takes back.
      {{"*.bas", "!keep.bas"}, "keep.bas", false, false},
      {{"*.bas", "!keep.bas"}, "drop.bas", false, true},
      {{"!keep.bas", "*.bas"}, "keep.bas", false, true},
      {{"gen/", "!gen/"}, "gen", true, false},
  };
  for (const Case& c : cases) {
    std::string patterns;
    for (const std::string& p : c.patterns) patterns += p + " ";
    EXPECT_EQ(ExcludePatterns(c.patterns).Excludes(c.path, c.is_folder), c.excluded)
        << patterns << "on " << c.path << (c.is_folder ? "/" : "");
  }
}

std::vector<std::string> Paths(const std::vector<SourceEntry>& entries) {
  std::vector<std::string> out;
  for (const SourceEntry& e : entries) out.push_back(e.path + (e.error.empty() ? "" : " " + e.error));
  return out;
}

using Names = std::vector<std::string>;

TEST(WalkFilter, IgnoredFoldersAreNotEnteredAndExcludesAreRelativeToTheWalk) {
  MemoryFileSystem files;
  for (const char* path : {"p/a.bas", "p/gen.bas", "p/build/b.bas", "p/src/c.bas", "p/src/gen.bas",
                           "p/src/vendor/d.bas", "p/x.txt"})
    files.Put(path, "PRINT 1\n");
  FakeIgnoredFiles git;
  git.ignored = {"p/build", "p/src/gen.bas"};

  const WalkFilter nothing(nullptr, {});
  EXPECT_EQ(Paths(CollectSources(files, "p", &nothing)),
            (Names{"p/a.bas", "p/build/b.bas", "p/gen.bas", "p/src/c.bas", "p/src/gen.bas", "p/src/vendor/d.bas"}));

  const WalkFilter ignoring(&git, {});
  EXPECT_EQ(Paths(CollectSources(files, "p", &ignoring)), (Names{"p/a.bas", "p/gen.bas", "p/src/c.bas", "p/src/vendor/d.bas"}));
  // Git is asked about the folder named (from the folder above it), then
  // about what the walk would take in each folder it enters: never about
  // what is inside an ignored folder, nor about a file that is no program.
  EXPECT_EQ(git.asked, (Names{"p", "p/a.bas", "p/build", "p/gen.bas", "p/src", "p/src/c.bas", "p/src/gen.bas",
                              "p/src/vendor", "p/src/vendor/d.bas"}));
  // Once for the folder named, then once a depth, from the walked folder.
  EXPECT_EQ(git.calls, (Names{"", "p", "p", "p"}));

  // --exclude patterns are read from the walked folder.
  const WalkFilter excluding(&git, {"vendor/", "/gen.bas"});
  git.asked.clear();
  EXPECT_EQ(Paths(CollectSources(files, "p", &excluding)), (Names{"p/a.bas", "p/src/c.bas"}));
  EXPECT_EQ(Paths(CollectSources(files, "p/src", &excluding)), (Names{"p/src/c.bas"}));
  const WalkFilter anchored(nullptr, {"src/gen.bas"});
  EXPECT_EQ(Paths(CollectSources(files, "p", &anchored)),
            (Names{"p/a.bas", "p/build/b.bas", "p/gen.bas", "p/src/c.bas", "p/src/vendor/d.bas"}));
  EXPECT_EQ(Paths(CollectSources(files, "p/src", &anchored)), (Names{"p/src/c.bas", "p/src/gen.bas", "p/src/vendor/d.bas"}));

  // A folder named on the command line that git ignores is walked, git no
  // more asked below it; a file named is taken whatever git says.
  git.asked.clear();
  EXPECT_EQ(Paths(CollectSources(files, "p/build/", &ignoring)), (Names{"p/build/b.bas"}));
  EXPECT_EQ(git.asked, (Names{"p/build"}));
  EXPECT_EQ(Paths(CollectSources(files, "p/src/gen.bas", &ignoring)), (Names{"p/src/gen.bas"}));
}

// Where git cannot answer for a whole depth at once (a folder of it is in
// another repository), each folder of that depth is asked on its own.
TEST(WalkFilter, FolderByFolderWhereGitCannotAnswerForAll) {
  MemoryFileSystem files;
  for (const char* path : {"p/a/x.bas", "p/a/gen.bas", "p/b/y.bas", "p/b/gen.bas", "p/b/c/z.bas"})
    files.Put(path, "PRINT 1\n");
  FakeIgnoredFiles git;
  git.ignored = {"p/a/gen.bas", "p/b/gen.bas"};
  git.cannot_say_together = {"p/b"};
  const WalkFilter ignoring(&git, {});
  EXPECT_EQ(Paths(CollectSources(files, "p", &ignoring)), (Names{"p/a/x.bas", "p/b/c/z.bas", "p/b/y.bas"}));
  // The folder named; its depth; the next depth, which fails, then each
  // folder of it; the last depth, inside p/b, which fails and is asked
  // again of p/b/c alone.
  EXPECT_EQ(git.calls, (Names{"", "p", "p", "p/a", "p/b", "p", "p/b/c"}));
}

TEST(WalkFilter, ToolModeOnTheFakeHost) {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  FakeIgnoredFiles git;
  for (const char* path : {"p/a.bas", "p/gen/b.bas", "p/c.bas"}) files.Put(path, "PRINT 1\n");
  git.ignored = {"p/gen"};
  ToolHost host{files, streams, nullptr, &git};
  EXPECT_EQ(RunTool(host, {"--check", "--exclude", "c.bas", "p"}), 1);
  EXPECT_EQ(streams.output, "p/a.bas\n");
  streams.output.clear();
  EXPECT_EQ(RunTool(host, {"--check", "p/gen/b.bas"}), 1);
  EXPECT_EQ(streams.output, "p/gen/b.bas\n");
}

}  // namespace
