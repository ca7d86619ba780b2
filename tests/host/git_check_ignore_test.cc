#include "host/git_check_ignore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/binary_runner.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

// git is asked only where it could find a work tree: a .git folder, or
// the .git file of a linked work tree or submodule, in the folder or above.
TEST(GitCheckIgnore, AskedWhereAGitStandsInTheFolderOrAbove) {
  for (bool as_file : {false, true}) {
    TempDir dir;
    fs::create_directories(dir.path + "/repo/a/b");
    if (as_file)
      dir.Write("repo/.git", "gitdir: elsewhere\n");
    else
      fs::create_directory(dir.path + "/repo/.git");
    EXPECT_TRUE(MayBeInGitWorkTree(dir.path + "/repo")) << as_file;
    EXPECT_TRUE(MayBeInGitWorkTree(dir.path + "/repo/a/b")) << as_file;
  }
}

// Each name goes to git after "./" with a NUL, and comes back as it went.
TEST(GitCheckIgnore, NamesGoAndComeBackAsGitTakesThem) {
  const std::vector<std::string> names = {"a.bas", ":odd", "sub/b.bas", "c d.bas"};
  EXPECT_EQ(CheckIgnoreInput(names), "./a.bas\0./:odd\0./sub/b.bas\0./c d.bas\0"s);
  const std::string said = "./:odd\0./c d.bas\0"s;
  EXPECT_EQ(IgnoredNames(names, said), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(IgnoredNames(names, ""), (std::vector<bool>{false, false, false, false}));
}
