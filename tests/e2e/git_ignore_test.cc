// Folder walks pass over what git ignores: the real binary and the real
// git in a temporary work tree with a .gitignore, .git/info/exclude and a
// global excludes file. What is expected is written out from git's rules:
// a name at any depth, a folder with "/", "!" taking back, what the index
// holds never ignored, nothing below an ignored folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/binary_runner.h"
#include "support/process_runner.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kMessy = "IF A THEN\nPRINT 1\nEND IF\n";
const std::string kNeat = "    IF A THEN\n        PRINT 1\n    END IF\n";

// The folder of PATH that holds git; empty when none does.
std::string GitFolder() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/git").c_str(), X_OK) == 0) return dir;
    start = end + 1;
  }
  return "";
}

// A work tree, and the settings every git in it runs with: a global
// configuration of its own that names the global excludes file.
struct WorkTree {
  TempDir top;
  std::string tree = top.path + "/tree";
  std::string git_folder = GitFolder();
  Env env;

  WorkTree() {
    env = {{"PATH", git_folder}, {"HOME", top.path}, {"GIT_CONFIG_NOSYSTEM", "1"},
           {"GIT_CONFIG_GLOBAL", top.path + "/gitconfig"}, {"XDG_CONFIG_HOME", top.path + "/xdg"}};
    Write(top.path + "/gitconfig", "[core]\n\texcludesFile = " + top.path + "/global-ignore\n");
    Write(top.path + "/global-ignore", "*.tmp.bas\n");
    fs::create_directories(tree);
  }
  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  void Put(const std::string& name, const std::string& text = kMessy) const { Write(tree + "/" + name, text); }
  int Git(const Lines& args) const {
    ProcessLaunch launch;
    launch.program = git_folder + "/git";
    launch.args = args;
    launch.dir = tree;
    launch.env = env;
    launch.split_error = true;
    return RunProcess(launch).status;
  }
};

// The file names of a --check listing, one a line.
Lines Listed(const std::string& out) {
  Lines lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void FillTree(const WorkTree& w) {
  w.Put(".gitignore", "build/\n*.gen.bas\n!keep.gen.bas\nsub/local.bas\ngen/*\n!gen/keep.bas\n");
  w.Put("sub/.gitignore", "vendor.bas\n");
  for (const char* name : {"a.bas", "build/b.bas", "x.gen.bas", "keep.gen.bas", "tracked.gen.bas", "sub/local.bas",
                           "sub/c.bas", "sub/vendor.bas", "private.bas", "sub/private.bas", "scratch.tmp.bas",
                           "gen/keep.bas", "gen/drop.bas", ":weird.bas", "-n.bas"})
    w.Put(name);
}

TEST(GitIgnore, WalksPassOverWhatGitIgnores) {
  WorkTree w;
  if (w.git_folder.empty()) GTEST_SKIP() << "no git on PATH";
  FillTree(w);
  ASSERT_EQ(w.Git({"init", "-q"}), 0);
  WorkTree::Write(w.tree + "/.git/info/exclude", "private.bas\n");
  // In the index, a file is not ignored whatever the patterns say.
  ASSERT_EQ(w.Git({"add", "-f", "tracked.gen.bas"}), 0);

  struct Case {
    std::string name;
    std::string dir;  // below the work tree
    Lines args;
    Lines listed;
  };
  const std::vector<Case> cases = {
      {"a walk of the whole tree", "", {"."},
       {"./-n.bas", "./:weird.bas", "./a.bas", "./gen/keep.bas", "./keep.gen.bas", "./sub/c.bas", "./tracked.gen.bas"}},
      {"a walk of a folder in it", "", {"sub"}, {"sub/c.bas"}},
      {"a walk from a folder in it", "sub", {"."}, {"./c.bas"}},
      {"a walk from a folder in it of the folder above", "sub", {".."},
       {"../-n.bas", "../:weird.bas", "../a.bas", "../gen/keep.bas", "../keep.gen.bas", "../sub/c.bas",
        "../tracked.gen.bas"}},
      {"ignored files named are formatted all the same", "",
       {"build/b.bas", "x.gen.bas", "private.bas", "scratch.tmp.bas", "sub/vendor.bas"},
       {"build/b.bas", "x.gen.bas", "private.bas", "scratch.tmp.bas", "sub/vendor.bas"}},
      {"an ignored folder named is walked", "", {"build"}, {"build/b.bas"}},
      {"--exclude a folder", "", {"--exclude", "sub/", "."},
       {"./-n.bas", "./:weird.bas", "./a.bas", "./gen/keep.bas", "./keep.gen.bas", "./tracked.gen.bas"}},
      {"--exclude, taken back", "", {"--exclude=*.gen.bas", "--exclude", "!keep.gen.bas", "--exclude", "/-n.bas", "."},
       {"./:weird.bas", "./a.bas", "./gen/keep.bas", "./keep.gen.bas", "./sub/c.bas"}},
      {"--exclude is relative to the walked folder", "", {"--exclude", "/c.bas", "sub", "."},
       {"./-n.bas", "./:weird.bas", "./a.bas", "./gen/keep.bas", "./keep.gen.bas", "./sub/c.bas", "./tracked.gen.bas"}},
      {"--exclude does not take a file named", "", {"--exclude", "a.bas", "a.bas"}, {"a.bas"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines args = {"--check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = RunZundrelTool(w.tree + (c.dir.empty() ? "" : "/" + c.dir), args, "", w.env);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Listed(r.out), c.listed);
  }

  // In place: what git ignores is left as it was.
  const ToolResult r = RunZundrelTool(w.tree, {"--quiet", "."}, "", w.env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(w.tree + "/a.bas"), kNeat);
  EXPECT_EQ(ReadFile(w.tree + "/gen/keep.bas"), kNeat);
  for (const char* name : {"build/b.bas", "x.gen.bas", "sub/local.bas", "sub/vendor.bas", "private.bas", "gen/drop.bas",
                           "scratch.tmp.bas"})
    EXPECT_EQ(ReadFile(w.tree + "/" + name), kMessy) << name;
}

// A work tree's configuration can name a program for git to start when it
// reads the index; formatting a folder from elsewhere must not start it.
TEST(GitIgnore, AWorkTreesFsmonitorIsNotStarted) {
  WorkTree w;
  if (w.git_folder.empty()) GTEST_SKIP() << "no git on PATH";
  FillTree(w);
  ASSERT_EQ(w.Git({"init", "-q"}), 0);
  const std::string ran = w.top.path + "/ran";
  WorkTree::Write(w.top.path + "/monitor", "#!/bin/sh\ntouch '" + ran + "'\nexit 1\n");
  ASSERT_EQ(chmod((w.top.path + "/monitor").c_str(), 0755), 0);
  ASSERT_EQ(w.Git({"config", "core.fsmonitor", w.top.path + "/monitor"}), 0);
  // git itself would start it:
  ASSERT_EQ(w.Git({"status", "--short"}), 0);
  ASSERT_TRUE(fs::exists(ran));
  fs::remove(ran);
  const ToolResult r = RunZundrelTool(w.tree, {"--check", "."}, "", w.env);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(Listed(r.out), (Lines{"./-n.bas", "./:weird.bas", "./a.bas", "./gen/keep.bas", "./keep.gen.bas",
                                  "./private.bas", "./sub/c.bas", "./sub/private.bas"}));
  EXPECT_FALSE(fs::exists(ran));
}

// A folder that is no work tree holding two that are: each is walked by
// its own ignore files.
TEST(GitIgnore, WorkTreesInsideAFolderThatIsNone) {
  WorkTree w;
  if (w.git_folder.empty()) GTEST_SKIP() << "no git on PATH";
  for (const char* repo : {"one", "two"}) {
    const std::string r = repo;
    w.Put(r + "/.gitignore", r == "one" ? "*.gen.bas\n" : "deep/\n");
    for (const char* name : {"a.bas", "x.gen.bas", "deep/b.bas", "deep/c.gen.bas"}) w.Put(r + "/" + name);
    ProcessLaunch launch;
    launch.program = w.git_folder + "/git";
    launch.args = {"init", "-q", r};
    launch.dir = w.tree;
    launch.env = w.env;
    launch.split_error = true;
    ASSERT_EQ(RunProcess(launch).status, 0);
  }
  w.Put("loose.bas");
  const ToolResult r = RunZundrelTool(w.tree, {"--check", "."}, "", w.env);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(Listed(r.out), (Lines{"./loose.bas", "./one/a.bas", "./one/deep/b.bas", "./two/a.bas", "./two/x.gen.bas"}));
}

TEST(GitIgnore, WithoutAWorkTreeOrWithoutGitAWalkJustWalks) {
  WorkTree w;
  if (w.git_folder.empty()) GTEST_SKIP() << "no git on PATH";
  FillTree(w);
  const Lines all = {"./-n.bas", "./:weird.bas", "./a.bas", "./build/b.bas", "./gen/drop.bas", "./gen/keep.bas",
                     "./keep.gen.bas", "./private.bas", "./scratch.tmp.bas", "./sub/c.bas", "./sub/local.bas",
                     "./sub/private.bas", "./sub/vendor.bas", "./tracked.gen.bas", "./x.gen.bas"};
  // No .git anywhere above: the .gitignore files are not git's.
  ToolResult r = RunZundrelTool(w.tree, {"--check", "."}, "", w.env);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(Listed(r.out), all);
  EXPECT_EQ(r.err, "15 files would be reformatted, 0 unchanged\n");
  // A work tree, but no git to ask.
  ASSERT_EQ(w.Git({"init", "-q"}), 0);
  Env without_git = w.env;
  without_git.push_back({"PATH", "/nonexistent"});
  r = RunZundrelTool(w.tree, {"--check", "."}, "", without_git);
  EXPECT_EQ(Listed(r.out), all);
  EXPECT_EQ(r.err, "15 files would be reformatted, 0 unchanged\n");
}

}  // namespace
