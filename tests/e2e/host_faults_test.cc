// Faults, signals and hostile input on the real disk with the real binary.
// Each case adds a row to docs/reliability-host.md.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "support/binary_runner.h"
#include "support/doc_table.h"
#include "support/test_support.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i ' it's i\r\nNEXT i\r\n";
const std::string kFormatted = "    FOR i = 1 TO 3\r\n        PRINT i ' it's i\r\n    NEXT i\r\n";
const std::string kOldBackup = "older";

std::string ReportOf(const std::string& output) {
  const std::string marker = " in line 0 of module ZUNDREL  at address ";
  size_t at = output.find(marker);
  if (at == std::string::npos) {
    if (output.find("Error while opening files.") != std::string::npos)
      return "\"Error while opening files.\"";
    return "nothing";
  }
  size_t start = output.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return "report \"" + output.substr(start, at - start) + "\" at " +
         output.substr(at + marker.size() + 5, 4);
}

// A source of many lines, the same every time.
std::string BigSource(size_t bytes) {
  std::string text;
  std::mt19937 random(7);
  while (text.size() < bytes) {
    int n = static_cast<int>(random() % 1000);
    text += "FOR i = 1 TO " + std::to_string(n) + "\r\n  IF i > 3 THEN ' it's big\r\nPRINT \"x\"; i\r\n" +
            "END IF\r\nNEXT i\r\n";
  }
  return text;
}

struct Row {
  std::string fault, outcome, files;
};

void WriteFileAt(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

std::string LastComponentOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::vector<Row> g_rows;
std::vector<std::string> g_skipped;

void Add(std::string fault, std::string outcome, std::string files) {
  g_rows.push_back({fault, outcome, files});
}


// Marks the case skipped, with the reason; the table is then not compared.
#define SKIP_CASE(name, reason)                                \
  do {                                                         \
    g_skipped.push_back(std::string(name) + ": " + (reason));  \
    GTEST_SKIP() << (name) << ": " << (reason);                \
  } while (0)

// The sanitizers' runtime comes after the preload library; it is told not
// to mind. The leak checker needs a thread of its own at exit.
Env PreloadEnv(const std::string& library, Env more) {
  more.push_back({"LD_PRELOAD", library});
  more.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"});
  return more;
}

// What a folder holds, name by name: a file's bytes (with "[2 names]" when
// it has a second hard link, "[mode 0600]" and such when asked for), a
// symbolic link as "-> target", a folder as "<folder>".
using Files = std::map<std::string, std::string>;
Files Snapshot(const TempDir& dir, bool modes = false) {
  Files files;
  for (const std::string& name : dir.List()) {
    const std::string path = dir.path + "/" + name;
    struct stat st {};
    lstat(path.c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      files[name] = "-> " + fs::read_symlink(path).string();
    } else if (S_ISDIR(st.st_mode)) {
      files[name] = "<folder>";
    } else {
      std::string text = dir.Read(name);
      if (st.st_nlink > 1) text += " [" + std::to_string(st.st_nlink) + " names]";
      if (modes) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        text += std::string(" [mode ") + mode + "]";
      }
      files[name] = text;
    }
  }
  return files;
}

std::string Xattr(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

const std::string kVictim = "the victim's own text\n";

// Folders set up to turn the DOS run against the user's files: each case
// with what must be there afterwards, written out.
// PROG.BAS of another user (run as root), 0640, with a user attribute
// and an ACL entry for one more named user (and so its mask).
struct ForeignSource {
  UserIds owner;
  std::string note = "written by its owner";
};

// Makes `source` in `dir`; why it could not be made, or "". A disk
// without user attributes is a reason to skip; anything else fails.
std::string PlantForeignSource(const TempDir& dir, const ForeignSource& source) {
  const std::string path = dir.path + "/PROG.BAS";
  dir.Write("PROG.BAS", kSource);
  if (chown(path.c_str(), source.owner.uid, source.owner.gid) != 0 || chmod(path.c_str(), 0640) != 0) {
    ADD_FAILURE() << "cannot give PROG.BAS away: " << strerror(errno);
    return "cannot give PROG.BAS away";
  }
  if (setxattr(path.c_str(), "user.zundrel.note", source.note.data(), source.note.size(), 0) != 0)
    return std::string("no user attributes here: ") + strerror(errno);
  if (std::system(("setfacl -m u:daemon:r '" + path + "'").c_str()) != 0) {
    ADD_FAILURE() << "setfacl failed";
    return "setfacl failed";
  }
  return "";
}

// PROG.BAS and PROG.BAK have the source's owner, group, mode, attribute
// and ACL (`acl`, as read from the source before the run).
void ExpectLikeTheForeignSource(const TempDir& dir, const ForeignSource& source, const std::string& acl) {
  for (const char* name : {"PROG.BAS", "PROG.BAK"}) {
    const std::string path = dir.path + "/" + name;
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_uid, source.owner.uid) << name;
    EXPECT_EQ(st.st_gid, source.owner.gid) << name;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    EXPECT_EQ(Xattr(path, "user.zundrel.note"), source.note) << name;
    EXPECT_EQ(Xattr(path, "system.posix_acl_access"), acl) << name;
  }
}

void HostileFoldersForTheDosRun() {
  const std::string kShown = "\"Error while opening files.\", exit 1";
  struct Case {
    std::string name;
    std::function<void(TempDir&)> setup;
    std::vector<std::string> words;
    int status;
    Files after;
    std::string told;
  } cases[] = {
      {"a symbolic link PROG.@$@ to another file (victim.txt)",
       [](TempDir& d) {
         d.Write("victim.txt", kVictim);
         fs::create_symlink("victim.txt", d.path + "/PROG.@$@");
       },
       {"PROG"}, 1, {{"PROG.BAS", kSource}, {"PROG.@$@", "-> victim.txt"}, {"victim.txt", kVictim}},
       "victim.txt, PROG.BAS and the link as they were"},
      {"a symbolic link PROG.@$@ to PROG.BAS",
       [](TempDir& d) { fs::create_symlink("PROG.BAS", d.path + "/PROG.@$@"); }, {"PROG"}, 1,
       {{"PROG.BAS", kSource}, {"PROG.@$@", "-> PROG.BAS"}}, "PROG.BAS and the link as they were"},
      {"a symbolic link PROG.@$@ that leads nowhere",
       [](TempDir& d) { fs::create_symlink("made-by-the-run", d.path + "/PROG.@$@"); }, {"PROG"}, 1,
       {{"PROG.BAS", kSource}, {"PROG.@$@", "-> made-by-the-run"}},
       "PROG.BAS and the link as they were, nothing made where it leads"},
      {"a hard link PROG.@$@ to PROG.BAS",
       [](TempDir& d) { fs::create_hard_link(d.path + "/PROG.BAS", d.path + "/PROG.@$@"); }, {"PROG"}, 1,
       {{"PROG.BAS", kSource + " [2 names]"}, {"PROG.@$@", kSource + " [2 names]"}},
       "PROG.BAS with both its names, as it was"},
      {"a hard link PROG.@$@ to another file (victim.txt)",
       [](TempDir& d) {
         d.Write("victim.txt", kVictim);
         fs::create_hard_link(d.path + "/victim.txt", d.path + "/PROG.@$@");
       },
       {"PROG"}, 1,
       {{"PROG.BAS", kSource}, {"PROG.@$@", kVictim + " [2 names]"}, {"victim.txt", kVictim + " [2 names]"}},
       "victim.txt with both its names, and PROG.BAS, as they were"},
      {"a folder PROG.@$@", [](TempDir& d) { fs::create_directory(d.path + "/PROG.@$@"); }, {"PROG"}, 1,
       {{"PROG.BAS", kSource}, {"PROG.@$@", "<folder>"}}, "PROG.BAS and the folder as they were"},
      {"a PROG.@$@ left by an earlier run (a plain file of the user's)",
       [](TempDir& d) { d.Write("PROG.@$@", "half a formatted te"); }, {"PROG"}, 0,
       {{"PROG.BAS", kFormatted}, {"PROG.BAK", kSource}}, "PROG.BAS formatted, PROG.BAK the source, no PROG.@$@"},
      {"GAME.BAS and game.bas side by side, the file word `game`",
       [](TempDir& d) {
         fs::remove(d.path + "/PROG.BAS");
         d.Write("GAME.BAS", kSource);
         d.Write("game.bas", "x=1\r\n");
       },
       {"game"}, 0, {{"GAME.BAS", kSource}, {"game.bak", "x=1\r\n"}, {"game.bas", "    x=1\r\n"}},
       "game.bas formatted, its backup game.bak; GAME.BAS as it was"},
      {"GAME.BAS, game.bas and an old GAME.BAK, the file word `GAME`",
       [](TempDir& d) {
         fs::remove(d.path + "/PROG.BAS");
         d.Write("GAME.BAS", kSource);
         d.Write("GAME.BAK", kOldBackup);
         d.Write("game.bas", "x=1\r\n");
       },
       {"GAME"}, 0, {{"GAME.BAK", kSource}, {"GAME.BAS", kFormatted}, {"game.bas", "x=1\r\n"}},
       "GAME.BAS formatted, its backup GAME.BAK; game.bas as it was"},
      {"GAME.BAS and game.bas side by side, the file word `Game` (spelled as neither)",
       [](TempDir& d) {
         fs::remove(d.path + "/PROG.BAS");
         d.Write("GAME.BAS", kSource);
         d.Write("game.bas", "x=1\r\n");
       },
       {"Game"}, 1, {{"GAME.BAS", kSource}, {"game.bas", "x=1\r\n"}}, "both as they were, nothing made"},
  };
  for (Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    c.setup(dir);
    BinaryResult r = RunZundrel(dir.path, c.words);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << Excerpt(r.output);
    if (c.status == 1) {
      EXPECT_EQ(ReportOf(r.output), "\"Error while opening files.\"") << c.name;
    }
    EXPECT_EQ(Snapshot(dir), c.after) << c.name;
    Add("DOS run: " + c.name, c.status == 0 ? "formatted, exit 0" : kShown, c.told);
  }

  if (geteuid() != 0) SKIP_CASE("a PROG.@$@ of another user", "needs root to make another's file");
  {
    const std::optional<UserIds> nobody = LookUpUser("nobody");
    if (!nobody) SKIP_CASE("a PROG.@$@ of another user", "no user \"nobody\"");
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    dir.Write("PROG.@$@", kVictim);
    ASSERT_EQ(chown((dir.path + "/PROG.@$@").c_str(), nobody->uid, nobody->gid), 0);
    BinaryResult r = RunZundrel(dir.path, {"PROG"});
    EXPECT_EQ(r.status, 1) << Excerpt(r.output);
    EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAS", kSource}, {"PROG.@$@", kVictim}}));
    Add("DOS run: a PROG.@$@ of another user (run as root)", kShown, "PROG.BAS and PROG.@$@ as they were");
  }
}

// The work file is born with what the source has: stopped just before the
// work file is flushed (all of it written), it already has them.
void WhatTheWorkFileIsBornWith() {
  {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    chmod((dir.path + "/PROG.BAS").c_str(), 0600);
    const pid_t pid =
        StartZundrel(dir.path, {"PROG"}, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", "fsync:1"}}));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    const Files at_stop = Snapshot(dir, true);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(at_stop, (Files{{"PROG.BAS", kSource + " [mode 0600]"}, {"PROG.@$@", kFormatted + " [mode 0600]"}}));
    EXPECT_EQ(Snapshot(dir, true),
              (Files{{"PROG.BAS", kFormatted + " [mode 0600]"}, {"PROG.BAK", kSource + " [mode 0600]"}}));
    Add("a private source (0600)", "formatted, exit 0",
        "the work file 0600 while it is written (at a stop before it is flushed); PROG.BAS and "
        "PROG.BAK 0600");
  }
  if (geteuid() != 0) SKIP_CASE("a source of another user", "needs root to make another's file");
  const std::optional<UserIds> nobody = LookUpUser("nobody");
  if (!nobody) SKIP_CASE("a source of another user", "no user \"nobody\"");
  TempDir dir;
  const ForeignSource foreign{*nobody};
  if (const std::string problem = PlantForeignSource(dir, foreign); !problem.empty())
    SKIP_CASE("a source of another user", problem);
  const std::string acl = Xattr(dir.path + "/PROG.BAS", "system.posix_acl_access");
  ASSERT_NE(acl, "(none)");
  const pid_t pid =
      StartZundrel(dir.path, {"PROG"}, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", "fsync:1"}}));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  struct stat work {};
  lstat((dir.path + "/PROG.@$@").c_str(), &work);
  const std::string work_acl = Xattr(dir.path + "/PROG.@$@", "system.posix_acl_access");
  kill(pid, SIGCONT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(work.st_uid, nobody->uid);
  EXPECT_EQ(work.st_gid, nobody->gid);
  EXPECT_EQ(work.st_mode & 07777, 0640u);
  EXPECT_EQ(work_acl, acl);
  ExpectLikeTheForeignSource(dir, foreign, acl);
  EXPECT_EQ(dir.Read("PROG.BAS"), kFormatted);
  Add("a source of another user (run as root) with a user attribute and an ACL entry",
      "formatted, exit 0",
      "PROG.BAS and PROG.BAK keep the owner, group, mode, attribute and ACL (the work file has owner, "
      "group, mode and ACL while it is written, at a stop before it is flushed)");
}

// A save by another program at the swap's very moment: the run is stopped
// just before the exchange (a save by a new file or in place), or before
// the work file's flush (a save of the same size that puts the
// modification time back), the save is made, and the run goes on.
void ASaveAtTheSwapsMoment() {
  const std::string saved = "PRINT \"saved\"\r\n";
  struct Case {
    std::string name, stop;
    std::function<void(const std::string&)> save;
    Files after;
    std::string told;
  } cases[] = {
      {"by a new file renamed over it, stopped just before the exchange", "renameat2:1",
       [&](const std::string& path) {
         WriteFileAt(path + ".new", saved);
         rename((path + ".new").c_str(), path.c_str());
       },
       {{"PROG.BAS", saved}, {"PROG.BAK", kSource}},
       "the saved text in PROG.BAS, the source in PROG.BAK, no PROG.@$@"},
      {"in place, stopped just before the exchange", "renameat2:1",
       [&](const std::string& path) { WriteFileAt(path, saved); },
       {{"PROG.BAS", saved}},
       "the saved text in PROG.BAS, nothing else (the backup's second name of it went with the run)"},
      {"in place, the same size, its modification time put back, stopped before the work file is flushed",
       "fsync:1",
       [&](const std::string& path) {
         struct stat before {};
         stat(path.c_str(), &before);
         WriteFileAt(path, std::string(kSource.size(), 'x'));
         const struct timespec times[2] = {before.st_atim, before.st_mtim};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       {{"PROG.BAS", std::string(kSource.size(), 'x')}},
       "the saved text in PROG.BAS, nothing else"},
  };
  for (Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    const int out = open((dir.path + "/../" + LastComponentOf(dir.path) + ".out").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartZundrel(dir.path, {"PROG"},
                                   PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", c.stop}}), nullptr, out);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << c.name << ": " << status;
    c.save(dir.path + "/PROG.BAS");
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(out);
    const std::string output = ReadFile(dir.path + "/../" + LastComponentOf(dir.path) + ".out");
    unlink((dir.path + "/../" + LastComponentOf(dir.path) + ".out").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.name << ": " << status;
    EXPECT_EQ(ReportOf(output), "report \"Path/File access error\" at 0008") << c.name;
    EXPECT_EQ(Snapshot(dir), c.after) << c.name;
    Add("a save of PROG.BAS " + c.name, "report \"Path/File access error\" at 0008, exit 1", c.told);
  }
}

// The same for tool mode, the other front door.
// A source whose group its owner may not give a file (the owner is not in
// it): the work file cannot be born with it, and the run stops before it
// writes a byte, through either front door.
void AGroupThatCannotBeCarriedOver() {
  const Unprivileged& u = Ordinary();
  if (!u.why_not.empty()) SKIP_CASE("a group that cannot be carried over", u.why_not);
  if (!u.user) SKIP_CASE("a group that cannot be carried over", "needs root to give a file a group");
  TempDir dir(u.base->path);
  chmod(dir.path.c_str(), 0777);
  dir.Write("PROG.BAS", kSource);
  const std::string source = dir.path + "/PROG.BAS";
  // The user's own file, of root's group, which that user is not in.
  ASSERT_EQ(chown(source.c_str(), u.user->uid, 0), 0);
  ASSERT_EQ(chmod(source.c_str(), 0640), 0);
  BinaryResult dos = RunZundrel(dir.path, {"PROG"}, {}, u.Become(), u.binary);
  EXPECT_EQ(dos.status, 1) << Excerpt(dos.output);
  EXPECT_EQ(ReportOf(dos.output), "\"Error while opening files.\"");
  EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAS", kSource}}));
  ToolResult tool = RunZundrelTool(dir.path, {"--backup", "--", "PROG.BAS"}, "", u.Become(), u.binary);
  EXPECT_EQ(tool.status, 2);
  EXPECT_EQ(tool.err, "PROG.BAS: permission denied; left as it was\n");
  EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAS", kSource}}));
  Add("a source of its owner's whose group the owner is not in (run as that user; DOS run and tool mode)",
      "\"Error while opening files.\", exit 1; `PROG.BAS: permission denied; left as it was`, exit 2",
      "PROG.BAS as it was, no work file left");
}

void HostileFoldersForToolMode() {
  const std::string binary = std::string("PRINT 1\r\n\0\0\x01\x02", 13) + "PRINT 2\r\n";
  struct Case {
    std::string name;
    std::function<void(TempDir&)> setup;
    std::vector<std::string> words;
    std::string input;  // standard input
    int status;
    std::string err, out;  // standard error and output
    Files after;
    std::string told;
  } cases[] = {
      {"GAME.BAS and game.bas side by side, --backup over both",
       [](TempDir& d) {
         d.Write("GAME.BAS", kSource);
         d.Write("game.bas", "x=1\r\n");
       },
       {"--backup", "--quiet", "--", "GAME.BAS", "game.bas"}, "", 0, "", "",
       {{"GAME.BAK", kSource}, {"GAME.BAS", kFormatted}, {"game.bak", "x=1\r\n"}, {"game.bas", "    x=1\r\n"}},
       "each formatted, each its own backup: GAME.BAK and game.bak"},
      {"game.bas beside GAME.BAS's backup GAME.BAK, --backup",
       [](TempDir& d) {
         d.Write("GAME.BAK", kOldBackup);
         d.Write("game.bas", "x=1\r\n");
       },
       {"--backup", "--quiet", "--", "game.bas"}, "", 0, "", "",
       {{"GAME.BAK", kOldBackup}, {"game.bak", "x=1\r\n"}, {"game.bas", "    x=1\r\n"}},
       "game.bas formatted, its backup game.bak; GAME.BAK as it was"},
      {"a file named x.bak, --backup",
       [](TempDir& d) { d.Write("x.bak", kSource); },
       {"--backup", "--", "x.bak"}, "", 2, "x.bak: would be its own backup x.bak; left as it was\n", "",
       {{"x.bak", kSource}}, "x.bak as it was"},
      {"x.bas and x.txt, --backup over both (one backup name for the two)",
       [](TempDir& d) {
         d.Write("x.bas", kSource);
         d.Write("x.txt", "x=1\r\n");
       },
       {"--backup", "--quiet", "--", "x.bas", "x.txt"}, "", 2,
       "x.txt: its backup x.bak is another file's in this run; left as it was\n", "",
       {{"x.bak", kSource}, {"x.bas", kFormatted}, {"x.txt", "x=1\r\n"}},
       "x.bas formatted with its backup x.bak; x.txt as it was"},
      {"a source with NUL bytes (a binary file), --backup",
       [binary](TempDir& d) { d.Write("PROG.BAS", binary); },
       {"--backup", "--", "PROG.BAS"}, "", 2, "PROG.BAS: not a text file (NUL bytes); left as it was\n", "",
       {{"PROG.BAS", binary}}, "PROG.BAS as it was, no backup"},
      {"NUL bytes on standard input", [](TempDir&) {}, {"-"}, binary, 2,
       "<stdin>: not a text file (NUL bytes); left as it was\n", binary, {},
       "the bytes given back unchanged on standard output"},
  };
  for (Case& c : cases) {
    TempDir dir;
    c.setup(dir);
    ToolResult r = RunZundrelTool(dir.path, c.words, c.input);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_TRUE(SameBytes(r.out, c.out)) << c.name;
    EXPECT_EQ(Snapshot(dir), c.after) << c.name;
    Add("tool mode: " + c.name,
        c.status == 0 ? "formatted, exit 0" : "`" + c.err.substr(0, c.err.size() - 1) + "`, exit 2", c.told);
  }

  {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    chmod((dir.path + "/PROG.BAS").c_str(), 0600);
    ToolResult r = RunZundrelTool(dir.path, {"--backup", "--quiet", "--", "PROG.BAS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Snapshot(dir, true),
              (Files{{"PROG.BAK", kSource + " [mode 0600]"}, {"PROG.BAS", kFormatted + " [mode 0600]"}}));
    Add("tool mode: a private source (0600), --backup", "formatted, exit 0", "PROG.BAS and PROG.BAK 0600");
  }
  if (geteuid() != 0) SKIP_CASE("tool mode: a source of another user", "needs root to make another's file");
  const std::optional<UserIds> nobody = LookUpUser("nobody");
  if (!nobody) SKIP_CASE("tool mode: a source of another user", "no user \"nobody\"");
  TempDir dir;
  const ForeignSource foreign{*nobody};
  if (const std::string problem = PlantForeignSource(dir, foreign); !problem.empty())
    SKIP_CASE("tool mode: a source of another user", problem);
  const std::string acl = Xattr(dir.path + "/PROG.BAS", "system.posix_acl_access");
  ToolResult r = RunZundrelTool(dir.path, {"--backup", "--quiet", "--", "PROG.BAS"});
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectLikeTheForeignSource(dir, foreign, acl);
  EXPECT_EQ(dir.Read("PROG.BAS"), kFormatted);
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
  Add("tool mode: a source of another user (run as root) with a user attribute and an ACL entry, --backup",
      "formatted, exit 0", "PROG.BAS and PROG.BAK keep the owner, group, mode, attribute and ACL");
}

// Tool mode stopped at a chosen file call, a signal or a save made there,
// then let go on: before its work file is flushed, or just before the
// exchange that puts it in place.
void ToolModeInterrupted() {
  struct Case {
    std::string name, stop;
    int signal_number;  // 0: a save instead
    int status;         // exit status, or 128 + the signal that ended it
    Files after;
    std::string told;
  } cases[] = {
      {"SIGINT before the work file is flushed", "fsync:1", SIGINT, 128 + SIGINT, {{"PROG.BAS", kSource}},
       "PROG.BAS as it was, no work file left"},
      {"SIGTERM before the work file is flushed", "fsync:1", SIGTERM, 128 + SIGTERM, {{"PROG.BAS", kSource}},
       "PROG.BAS as it was, no work file left"},
      {"SIGHUP before the work file is flushed", "fsync:1", SIGHUP, 128 + SIGHUP, {{"PROG.BAS", kSource}},
       "PROG.BAS as it was, no work file left"},
      {"SIGINT just before the exchange", "renameat2:1", SIGINT, 128 + SIGINT, {{"PROG.BAS", kFormatted}},
       "the exchange is completed first: PROG.BAS formatted, no work file left"},
      {"a save by a new file renamed over it just before the exchange", "renameat2:1", 0, 2,
       {{"PROG.BAS", "PRINT \"saved\"\r\n"}}, "the saved text in PROG.BAS, no work file left"},
  };
  for (Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    const pid_t pid = StartZundrel(dir.path, {"--quiet", "--", "PROG.BAS"},
                                   PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", c.stop}}));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << c.name << ": " << status;
    if (c.signal_number != 0) {
      kill(pid, c.signal_number);
    } else {
      WriteFileAt(dir.path + "/saved.new", "PRINT \"saved\"\r\n");
      rename((dir.path + "/saved.new").c_str(), (dir.path + "/PROG.BAS").c_str());
    }
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const int got = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    EXPECT_EQ(got, c.status) << c.name;
    EXPECT_EQ(Snapshot(dir), c.after) << c.name;
    Add("tool mode: " + c.name,
        c.signal_number ? "ends by the signal (status " + std::to_string(c.status) + " in a shell)"
                        : "`PROG.BAS: changed while being formatted; left as it was`, exit 2",
        c.told);
  }
}

void FileSizeLimitIsDiskFull() {
  TempDir dir;
  std::string source = BigSource(2 << 20);
  dir.Write("PROG.BAS", source);
  BinaryResult r = RunZundrel(dir.path, {"PROG"}, {}, [] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {200000, 200000};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReportOf(r.output), "report \"Disk full\" at 0007");
  EXPECT_TRUE(SameBytes(dir.Read("PROG.BAS"), source));
  // What got through is not left to keep the disk full.
  EXPECT_EQ(dir.List(), Lines{"PROG.BAS"});
  Add("file size limit of 200,000 bytes (the disk fills up during the pass)",
      ReportOf(r.output) + ", exit " + std::to_string(r.status),
      "PROG.BAS unchanged; the partial PROG.@$@ removed, so the disk is not kept full");
}

void ReadOnlyDirectory() {
  const Unprivileged& u = Ordinary();
  if (!u.why_not.empty()) SKIP_CASE("read-only directory", u.why_not);
  TempDir dir(u.base->path);
  dir.Write("ro/PROG.BAS", kSource);
  chmod((dir.path + "/ro/PROG.BAS").c_str(), 0644);
  chmod((dir.path + "/ro").c_str(), 0555);
  chmod(dir.path.c_str(), 0755);
  BinaryResult r = RunZundrel(dir.path + "/ro", {"PROG"}, {}, u.Become(), u.binary);
  EXPECT_EQ(r.status, 1) << Excerpt(r.output);
  EXPECT_EQ(ReportOf(r.output), "\"Error while opening files.\"");
  EXPECT_EQ(dir.List("ro"), Lines{"PROG.BAS"});
  EXPECT_EQ(dir.Read("ro/PROG.BAS"), kSource);
  Add("read-only directory (run as an ordinary user)", ReportOf(r.output) + ", exit 1",
      "PROG.BAS unchanged, nothing created");
}

void ReadOnlyBackup() {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAK", kOldBackup);
  chmod((dir.path + "/PROG.BAK").c_str(), 0444);
  BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReportOf(r.output), "report \"File already exists\" at 0008");
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
  EXPECT_EQ(dir.Read("PROG.BAK"), kOldBackup);
  EXPECT_FALSE(dir.Exists("PROG.@$@"));
  Add("read-only PROG.BAK (also for root)", ReportOf(r.output) + ", exit 1",
      "PROG.BAS and PROG.BAK unchanged; no PROG.@$@");
}

void DirectoryInPlaceOfTheBackup() {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  fs::create_directory(dir.path + "/PROG.BAK");
  BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReportOf(r.output), "report \"File already exists\" at 0008");
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
  EXPECT_TRUE(fs::is_directory(dir.path + "/PROG.BAK"));
  EXPECT_FALSE(dir.Exists("PROG.@$@"));
  Add("a directory named PROG.BAK", ReportOf(r.output) + ", exit 1",
      "PROG.BAS unchanged, the directory untouched; no PROG.@$@");
}

// A source that is a symbolic link, to a file in another folder: the link
// stays a link, the file it leads to is formatted, and the backup is a file
// of its own (one name) holding the old text, which a later change of the
// target does not change. Then the same for tool mode with --backup.
void SourceThatIsASymbolicLink() {
  {
    TempDir dir;
    dir.Write("real/target.bas", kSource);
    fs::create_symlink("real/target.bas", dir.path + "/PROG.BAS");
    BinaryResult r = RunZundrel(dir.path, {"PROG"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAK", kSource}, {"PROG.BAS", "-> real/target.bas"}, {"real", "<folder>"}}));
    EXPECT_EQ(dir.List("real"), std::vector<std::string>{"target.bas"});
    EXPECT_EQ(dir.Read("real/target.bas"), kFormatted);
    WriteFileAt(dir.path + "/real/target.bas", "PRINT \"changed later\"\r\n");
    EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
    Add("DOS run: PROG.BAS is a symbolic link to real/target.bas", "formatted, exit 0",
        "the link stays a link and real/target.bas is formatted (nothing else made in real/); PROG.BAK is a file "
        "of its own with the old text, unchanged when the target changes later");
  }
  {
    TempDir dir;
    dir.Write("real/target.bas", kSource);
    fs::create_symlink("real/target.bas", dir.path + "/PROG.BAS");
    ToolResult r = RunZundrelTool(dir.path, {"--backup", "--quiet", "--", "PROG.BAS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAS", "-> real/target.bas"}, {"real", "<folder>"}}));
    EXPECT_EQ(dir.List("real"), (std::vector<std::string>{"target.bak", "target.bas"}));
    EXPECT_EQ(dir.Read("real/target.bas"), kFormatted);
    EXPECT_EQ(dir.Read("real/target.bak"), kSource);
    Add("tool mode --backup: PROG.BAS is a symbolic link to real/target.bas", "formatted, exit 0",
        "the link stays a link, real/target.bas is formatted and real/target.bak is a file of its own with the "
        "old text");
  }
}

// Tool mode with --backup where NAME.BAK is a folder, a symbolic link or
// a pipe: the file is left as it was, and so is what stands at that name.
void BackupNameTakenByNoFile() {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> plant;
    std::string seen;
  } cases[] = {
      {"a folder", [](const TempDir& d) { fs::create_directory(d.path + "/PROG.BAK"); }, "<folder>"},
      {"a symbolic link that leads nowhere",
       [](const TempDir& d) { fs::create_symlink("made-by-the-run", d.path + "/PROG.BAK"); }, "-> made-by-the-run"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    c.plant(dir);
    ToolResult r = RunZundrelTool(dir.path, {"--backup", "--", "PROG.BAS"});
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, "PROG.BAS: PROG.BAK is not a file; left as it was\n") << c.what;
    EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAK", c.seen}, {"PROG.BAS", kSource}})) << c.what;
    Add(std::string("tool mode --backup: PROG.BAK is ") + c.what,
        "`PROG.BAS: PROG.BAK is not a file; left as it was`, exit 2", "PROG.BAS and PROG.BAK as they were");
  }
}

void PermissionsCarryOver() {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  chmod((dir.path + "/PROG.BAS").c_str(), 0640);
  BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 0);
  struct stat formatted {}, backup {};
  stat((dir.path + "/PROG.BAS").c_str(), &formatted);
  stat((dir.path + "/PROG.BAK").c_str(), &backup);
  EXPECT_EQ(formatted.st_mode & 07777, 0640u);
  EXPECT_EQ(backup.st_mode & 07777, 0640u);
  Add("source with permissions 0640", "formatted, exit 0",
      "PROG.BAS (formatted) and PROG.BAK both 0640");
}

// The results of the pthread_create calls a run made, from the preload
// library's log: how many threads started and how many were refused.
struct ThreadCalls {
  int started = 0, refused = 0;
};
ThreadCalls ReadThreadLog(const std::string& path) {
  ThreadCalls calls;
  std::istringstream in(ReadFile(path));
  std::string line;
  while (std::getline(in, line)) (line == "0" ? calls.started : calls.refused)++;
  return calls;
}

// The pass reads, classifies and writes on threads of its own; where none
// can be started it does all of that itself.
void NoThreadsToBeHad() {
  const Unprivileged& u = Ordinary();
  if (!u.why_not.empty()) SKIP_CASE("no threads to be had", u.why_not);
  const std::string source = BigSource(12 << 20);  // more than one flush's worth
  TempDir dir(u.base->path);
  dir.Write("PROG.BAS", source);
  chmod(dir.path.c_str(), 0777);
  chmod((dir.path + "/PROG.BAS").c_str(), 0666);
  const std::string log = dir.path + "/threads.log";
  BinaryResult r = RunZundrel(
      dir.path, {"PROG"}, PreloadEnv(u.preload, {{"ZUNDREL_THREAD_LOG", log}}),
      [become = u.Become()] {
        become();  // root is not held to the limit
        struct rlimit limit = {1, 1};
        setrlimit(RLIMIT_NPROC, &limit);
      },
      u.binary);
  EXPECT_EQ(r.status, 0) << Excerpt(r.output);
  const ThreadCalls limited = ReadThreadLog(log);
  EXPECT_EQ(limited.started, 0) << "threads started under a limit of one process";
  EXPECT_GE(limited.refused, 1) << "the run asked for no thread: the limit was never tried";
  EXPECT_TRUE(SameBytes(dir.Read("PROG.BAK"), source));

  // The same source with threads to be had: the log sees them start.
  TempDir again;
  again.Write("PROG.BAS", source);
  const std::string threaded_log = again.path + "/threads.log";
  EXPECT_EQ(RunZundrel(again.path, {"PROG"}, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_THREAD_LOG", threaded_log}}))
                .status,
            0);
  const ThreadCalls threaded = ReadThreadLog(threaded_log);
  EXPECT_GE(threaded.started, 1);
  EXPECT_EQ(threaded.refused, 0);
  EXPECT_TRUE(SameBytes(dir.Read("PROG.BAS"), again.Read("PROG.BAS")));
  std::cout << "threads started: " << limited.started << " (" << limited.refused
            << " refused) under the limit, " << threaded.started << " without it" << std::endl;
  Add("a limit of one process for the user, so no thread can be started",
      "formatted, exit " + std::to_string(r.status),
      "PROG.BAS formatted as with threads (no thread started, as the preload library's log of "
      "pthread_create shows), PROG.BAK the source");
}

// What a run cut short left behind, by the rules a run keeps on a disk
// with hard links: the source in place ("intact", beside no backup, the old
// one or a second name of the source), or the formatted file and the source
// as its backup ("swapped"). Anything else, PROG.BAS missing too, is
// described.
std::string Leftover(const TempDir& dir, const std::string& source, const std::string& formatted) {
  const bool bas = dir.Exists("PROG.BAS"), bak = dir.Exists("PROG.BAK"), work = dir.Exists("PROG.@$@");
  const std::string b = bas ? dir.Read("PROG.BAS") : "", k = bak ? dir.Read("PROG.BAK") : "";
  if (bas && b == source && (!bak || k == kOldBackup || k == source)) return "intact";
  if (bas && b == formatted && bak && k == source) return "swapped";
  auto describe = [&](const char* name, bool there, const std::string& data) {
    std::string text = std::string(name) + ": ";
    if (!there) return text + "missing";
    if (data == source) return text + "the source";
    if (data == formatted) return text + "the formatted text";
    if (data == kOldBackup) return text + "the old backup";
    return text + std::to_string(data.size()) + " bytes, neither source nor formatted text";
  };
  return "damaged (" + describe("PROG.BAS", bas, b) + "; " + describe("PROG.BAK", bak, k) + "; " +
         describe("PROG.@$@", work, work ? dir.Read("PROG.@$@") : "") + ")";
}

void KilledAtRandomMoments() {
  using Clock = std::chrono::steady_clock;
  TempDir dir;
  const std::string source = BigSource(15 << 20);
  auto fresh = [&](bool old_backup) {
    for (const char* leftover : {"PROG.BAS", "PROG.BAK", "PROG.@$@"}) fs::remove(dir.path + "/" + leftover);
    dir.Write("PROG.BAS", source);
    if (old_backup) dir.Write("PROG.BAK", kOldBackup);
  };

  // Whole runs first: the shortest of them places the kills, what they
  // leave is the formatted text a finished run makes.
  Clock::time_point began;
  Clock::duration duration = Clock::duration::max();
  int status = 0;
  pid_t pid = 0;
  std::string formatted;
  for (int run = 0; run < 3; ++run) {
    fresh(false);
    began = Clock::now();
    pid = StartZundrel(dir.path, {"PROG"});
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    duration = std::min(duration, Clock::now() - began);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_TRUE(SameBytes(dir.Read("PROG.BAK"), source));
    if (run == 0) formatted = dir.Read("PROG.BAS");
    ASSERT_TRUE(SameBytes(dir.Read("PROG.BAS"), formatted));
  }
  ASSERT_GT(formatted.size(), source.size());

  // Kills spread evenly over that duration.
  const int kRuns = 30;
  std::map<std::string, int> seen;
  int after_the_end = 0;
  for (int run = 0; run < kRuns; ++run) {
    fresh(false);
    const auto at = duration * (2 * run + 1) / (2 * kRuns);
    began = Clock::now();
    pid = StartZundrel(dir.path, {"PROG"});
    std::this_thread::sleep_until(began + at);  // where this kill is placed, not a wait
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (!WIFSIGNALED(status)) ++after_the_end;
    const std::string left = Leftover(dir, source, formatted);
    EXPECT_NE(left.substr(0, 7), "damaged") << "kill " << run << " at "
        << std::chrono::duration_cast<std::chrono::microseconds>(at).count() << " us: " << left;
    ++seen[left];
  }

  // Stops just before each file operation of the swap (the preload library
  // counts them over every name it knows), a kill there; then a run with
  // nothing left to stop at ends formatted. With an old backup, the swap
  // deletes it, links the source as the backup and renames the work file
  // over the source: the source's name is never without a whole text.
  const std::string every_operation = "rename,renameat,renameat2,unlink,unlinkat,link,linkat";
  Lines at_stops;
  for (int step = 1;; ++step) {
    ASSERT_LE(step, 10) << "more file operations than a swap has";
    fresh(true);
    pid = StartZundrel(dir.path, {"PROG"},
                       PreloadEnv(ZUNDREL_PRELOAD,
                                  {{"ZUNDREL_STOP_BEFORE", every_operation + ":" + std::to_string(step)}}));
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    if (!WIFSTOPPED(status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_EQ(Leftover(dir, source, formatted), "swapped");
      break;
    }
    const std::string stopped = Leftover(dir, source, formatted);
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << step;
    EXPECT_EQ(Leftover(dir, source, formatted), stopped) << "step " << step;
    at_stops.push_back(stopped);
  }
  // Before the old backup's delete, the source's link as the backup, the
  // exchange; before the removal of the source's name as the work file.
  EXPECT_EQ(at_stops, (Lines{"intact", "intact", "intact", "swapped"}));

  // Ctrl-C, a hang-up or a kill that comes during the swap waits for it:
  // the run completes the swap, then ends by the signal.
  for (int signal_number : {SIGINT, SIGHUP, SIGTERM}) {
    fresh(true);
    pid = StartZundrel(dir.path, {"PROG"},
                       PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", every_operation + ":2"}}));
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    kill(pid, signal_number);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "signal " << signal_number << ", status " << status;
    EXPECT_EQ(Leftover(dir, source, formatted), "swapped") << "signal " << signal_number;
  }

  std::ostringstream spread;
  spread << "SIGKILL: the shortest of three whole runs took "
         << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() << " ms; "
         << kRuns << " kills spread over it left";
  for (const auto& [state, count] : seen) spread << " " << count << " " << state;
  spread << " (" << after_the_end << " landed after the run had ended); stops before each step of the swap left";
  for (const std::string& state : at_stops) spread << " " << state;
  std::cout << spread.str() << std::endl;
  Add("SIGKILL at " + std::to_string(kRuns) + " moments spread evenly over a whole run's measured "
      "duration (a 15 MB source), and at a stop just before each file operation of the swap",
      "killed",
      "each time either PROG.BAS is the intact source, or PROG.BAS (formatted) and PROG.BAK "
      "(the source) are both complete; PROG.BAS is never missing, never partial");
  Add("SIGINT, SIGHUP or SIGTERM at a stop inside the swap (before the source is linked as the "
      "backup)",
      "the swap is completed, then the run ends by the signal",
      "PROG.BAS formatted, PROG.BAK the source");
}

void TerminatedBySignals() {
  const std::string source = BigSource(30 << 20);
  for (int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    // The signal is sent once the handlers are in place and the pass has
    // written to the work file; the run is stopped while it is sent, and
    // a stop that found the pass already over is tried again.
    bool in_the_pass = false;
    int status = 0;
    for (int attempt = 0; attempt < 5 && !in_the_pass; ++attempt) {
      for (const char* leftover : {"PROG.BAS", "PROG.BAK", "PROG.@$@"}) fs::remove(dir.path + "/" + leftover);
      dir.Write("PROG.BAS", source);
      pid_t pid = StartZundrel(dir.path, {"PROG"});
      const std::string work = dir.path + "/PROG.@$@";
      bool ready = WaitUntil([&] {
        if (ProcField(pid, "status", "State").substr(0, 1) == "Z") return true;  // ended
        std::error_code error;
        return CatchesSignal(pid, sig) && fs::file_size(work, error) > 0 && !error;
      });
      EXPECT_TRUE(ready) << "no handler and no work file within the deadline";
      kill(pid, SIGSTOP);
      if (waitpid(pid, &status, WUNTRACED) != pid) break;
      if (!WIFSTOPPED(status)) continue;  // it had ended
      in_the_pass = !dir.Exists("PROG.BAK");
      kill(pid, in_the_pass ? sig : SIGKILL);
      kill(pid, SIGCONT);
      if (waitpid(pid, &status, 0) != pid) break;
    }
    ASSERT_TRUE(in_the_pass) << "every run was past its pass before the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_TRUE(SameBytes(dir.Read("PROG.BAS"), source));
    EXPECT_FALSE(dir.Exists("PROG.BAK"));
    EXPECT_FALSE(dir.Exists("PROG.@$@"));
    Add(std::string(sig == SIGINT ? "SIGINT" : "SIGTERM") + " during the pass",
        "ends by the signal", "PROG.BAS unchanged, no PROG.@$@");
  }
}

// A source that is no regular file (a pipe without a writer, a link to a
// device that never ends): refused at once, nothing made. A run that
// waited would be ended at the deadline and fail the case.
void SourcesThatAreNoRegularFile() {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> plant;
    Files after;
  } cases[] = {
      {"a pipe (mkfifo PROG.BAS)", [](const TempDir& d) { mkfifo((d.path + "/PROG.BAS").c_str(), 0644); },
       {{"PROG.BAS", "<pipe>"}}},
      {"a symbolic link to /dev/zero",
       [](const TempDir& d) { fs::create_symlink("/dev/zero", d.path + "/PROG.BAS"); },
       {{"PROG.BAS", "-> /dev/zero"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.plant(dir);
    const std::string out_path = dir.path + "/../" + LastComponentOf(dir.path) + ".out";
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartZundrel(dir.path, {"PROG"}, {}, nullptr, out);
    close(out);
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30));
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << c.name << ": the run waited on its source";
    const std::string output = ReadFile(out_path);
    unlink(out_path.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.name << ": " << status;
    EXPECT_EQ(ReportOf(output), "\"Error while opening files.\"") << c.name;
    Files found;
    for (const std::string& name : dir.List()) {
      struct stat st {};
      lstat((dir.path + "/" + name).c_str(), &st);
      found[name] = S_ISFIFO(st.st_mode) ? "<pipe>"
                    : S_ISLNK(st.st_mode) ? "-> " + fs::read_symlink(dir.path + "/" + name).string()
                                          : "?";
    }
    EXPECT_EQ(found, c.after) << c.name;
    Add(std::string("DOS run: PROG.BAS is ") + c.name, "\"Error while opening files.\", exit 1, at once",
        "PROG.BAS as it was, no PROG.@$@");
  }
}

// Ctrl-C, a hang-up or a kill while the work file is made but not yet
// flushed (the run stopped at that flush): the run ends by the signal and
// takes its work file with it.
void DosRunSignalledBeforeTheSwap() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    dir.Write("PROG.BAK", kOldBackup);
    const pid_t pid =
        StartZundrel(dir.path, {"PROG"}, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", "fsync:1"}}));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_EQ(dir.Read("PROG.@$@"), kFormatted) << "the stop is not where the work file is written";
    kill(pid, sig);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": " << status;
    EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAK", kOldBackup}, {"PROG.BAS", kSource}})) << sig;
    Add(std::string("DOS run: ") + (sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP") +
            " with the work file written, before it is flushed",
        "ends by the signal", "PROG.BAS and PROG.BAK as they were, no PROG.@$@");
  }
}

// The old text's second name cannot be removed after the exchange (another
// program took it first, at a stop just before the removal): the file is
// formatted, the run ends well and says so on standard error.
void DosRunLeftoverThatCannotGo() {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  const std::string out_path = dir.path + "/../" + LastComponentOf(dir.path) + ".out";
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // unlink:1 is the removal of the old text's second name, after the
  // exchange (renameat2:2 would be the link's fallback, never reached).
  const pid_t pid =
      StartZundrel(dir.path, {"PROG"}, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", "unlink:1"}}), nullptr, out);
  close(out);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(dir.Read("PROG.BAS"), kFormatted) << "the stop is not after the exchange";
  ASSERT_EQ(unlink((dir.path + "/PROG.@$@").c_str()), 0);
  kill(pid, SIGCONT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string output = ReadFile(out_path);
  unlink(out_path.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;
  EXPECT_EQ(ReportOf(output), "nothing");
  EXPECT_NE(output.find("zundrel: PROG.@$@ could not be removed (File not found)"), std::string::npos) << output;
  EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAK", kSource}, {"PROG.BAS", kFormatted}}));
  Add("DOS run: PROG.@$@ (the old text's second name) cannot be removed after the exchange",
      "formatted, exit 0, `zundrel: PROG.@$@ could not be removed (...)` on standard error",
      "PROG.BAS formatted, PROG.BAK the source");
}

// An editor saves the file while a run is reading it (the run stopped at
// its second read of the file, a block of it already read): in place, as
// nano or vim with backupcopy=yes do (truncate, then write), or by a new
// file renamed over it. Whichever front door, the save stays, whole and
// untouched, and the run says it left the file alone.
void ASaveDuringTheRead() {
  const std::string source = BigSource(1 << 20);
  const std::string saved = "PRINT \"the editor's text\"\r\n";
  struct Case {
    std::string name;
    std::vector<std::string> words;
    bool in_place;  // the editor's way of saving
    int status;
    std::string said;
  } cases[] = {
      {"tool mode, in place", {"--", "PROG.BAS"}, true, 2,
       "PROG.BAS: changed while being formatted; left as it was\n"},
      {"tool mode, by a new file", {"--", "PROG.BAS"}, false, 2,
       "PROG.BAS: changed while being formatted; left as it was\n"},
      {"tool mode --check, in place", {"--check", "--", "PROG.BAS"}, true, 2,
       "PROG.BAS: changed while being formatted; left as it was\n0 files would be reformatted, 0 unchanged\n"},
      {"tool mode --backup, in place", {"--backup", "--", "PROG.BAS"}, true, 2,
       "PROG.BAS: changed while being formatted; left as it was\n"},
      // With a keyword case the file is read twice, first for $NOPREFIX:
      // the save comes during that first read.
      {"tool mode --keyword-case, in place", {"--keyword-case", "upper", "--", "PROG.BAS"}, true, 2,
       "PROG.BAS: changed while being formatted; left as it was\n"},
      {"tool mode --keyword-case, by a new file", {"--keyword-case", "upper", "--", "PROG.BAS"}, false, 2,
       "PROG.BAS: changed while being formatted; left as it was\n"},
      {"tool mode --keyword-case --check, in place", {"--keyword-case", "upper", "--check", "--", "PROG.BAS"}, true,
       2, "PROG.BAS: changed while being formatted; left as it was\n0 files would be reformatted, 0 unchanged\n"},
      {"the DOS run, in place", {"PROG"}, true, 1, "report \"Path/File access error\" at 0008"},
      {"the DOS run, by a new file", {"PROG"}, false, 1, "report \"Path/File access error\" at 0008"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("PROG.BAS", source);
    const std::string out_path = dir.path + "/../" + LastComponentOf(dir.path) + ".out";
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid =
        StartZundrel(dir.path, c.words, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", "read:2"}}), nullptr, out);
    close(out);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << c.name << ": " << status;
    if (c.in_place) {
      WriteFileAt(dir.path + "/PROG.BAS", saved);
    } else {
      WriteFileAt(dir.path + "/PROG.new", saved);
      rename((dir.path + "/PROG.new").c_str(), (dir.path + "/PROG.BAS").c_str());
    }
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string output = ReadFile(out_path);
    unlink(out_path.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.name << ": " << status << "\n" << output;
    if (c.words[0] == "PROG")
      EXPECT_EQ(ReportOf(output), c.said) << c.name;
    else
      EXPECT_EQ(output, c.said) << c.name;
    EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAS", saved}})) << c.name;
    Add(c.name + ": an editor's save " + (c.in_place ? "in place (truncate, then write)" : "by a new file renamed over it") +
            " while the run reads the file (stopped at its second read)",
        (c.words[0] == "PROG" ? c.said : "`" + c.said.substr(0, c.said.find('\n')) + "`") + ", exit " +
            std::to_string(c.status),
        "the save in PROG.BAS, whole; nothing else");
  }
}

// Both front doors and an editor on one file at once, at moments chosen by
// stopping the first run at a file call: while it is stopped the other
// front door is refused (the lock every run takes), then the editor saves
// (in place, or by a new file renamed over it), then the first run goes on
// and must leave the save alone; a last run of the other front door then
// formats the save. Every file of the folder is checked byte for byte.
void BothFrontDoorsAndAnEditorAtOnce() {
  const std::string source = BigSource(1 << 20);
  const std::string saved = "PRINT \"saved\"\r\n";
  const std::string saved_formatted = "    PRINT \"saved\"\r\n";
  int tried = 0;
  for (bool tool_first : {true, false}) {
    const std::vector<std::string> first = tool_first ? std::vector<std::string>{"--quiet", "--", "PROG.BAS"}
                                                       : std::vector<std::string>{"PROG"};
    const std::vector<std::string> second = tool_first ? std::vector<std::string>{"PROG"}
                                                        : std::vector<std::string>{"--quiet", "--", "PROG.BAS"};
    // During the read, before the work file is flushed, just before the
    // exchange.
    for (const char* stop : {"read:2", "fsync:1", "renameat2:1"}) {
      for (bool in_place : {true, false}) {
        const std::string name = std::string(tool_first ? "tool mode" : "the DOS run") + " stopped at " + stop +
                                 (in_place ? ", a save in place" : ", a save by a new file");
        TempDir dir;
        dir.Write("PROG.BAS", source);
        const pid_t pid = StartZundrel(dir.path, first, PreloadEnv(ZUNDREL_PRELOAD, {{"ZUNDREL_STOP_BEFORE", stop}}));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << name << ": " << status;
        const Files at_stop = Snapshot(dir);
        if (tool_first) {
          BinaryResult other = RunZundrel(dir.path, second);
          EXPECT_EQ(other.status, 1) << name;
          EXPECT_EQ(ReportOf(other.output), "\"Error while opening files.\"") << name;
        } else {
          ToolResult other = RunZundrelTool(dir.path, second);
          EXPECT_EQ(other.status, 2) << name;
          EXPECT_EQ(other.err, "PROG.BAS: in use by another run\n") << name;
        }
        EXPECT_EQ(Snapshot(dir), at_stop) << name << ": the refused run changed the folder";
        if (in_place) {
          WriteFileAt(dir.path + "/PROG.BAS", saved);
        } else {
          WriteFileAt(dir.path + "/PROG.new", saved);
          rename((dir.path + "/PROG.new").c_str(), (dir.path + "/PROG.BAS").c_str());
        }
        kill(pid, SIGCONT);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (tool_first ? 2 : 1)) << name << ": " << status;
        // The save, whole; the DOS run's backup name, made before the
        // exchange, keeps the old text where the save was a new file.
        Files expected = {{"PROG.BAS", saved}};
        if (!tool_first && !in_place && std::string(stop) == "renameat2:1") expected["PROG.BAK"] = source;
        EXPECT_EQ(Snapshot(dir), expected) << name;
        // The other front door formats the save.
        if (tool_first) {
          EXPECT_EQ(RunZundrel(dir.path, second).status, 0) << name;
          EXPECT_EQ(Snapshot(dir), (Files{{"PROG.BAK", saved}, {"PROG.BAS", saved_formatted}})) << name;
        } else {
          EXPECT_EQ(RunZundrelTool(dir.path, second).status, 0) << name;
          expected["PROG.BAS"] = saved_formatted;
          EXPECT_EQ(Snapshot(dir), expected) << name;
        }
        ++tried;
      }
    }
  }
  Add("tool mode and the DOS run at once on PROG.BAS, with an editor's save in place or by a new file, the first run "
      "stopped during its read, before its work file is flushed or just before its exchange (" +
          std::to_string(tried) + " cases)",
      "the other front door refused while the first holds the file; the first then refuses the save's file: tool "
      "mode `changed while being formatted; left as it was`, exit 2, the DOS run \"Path/File access error\", exit 1",
      "the save in PROG.BAS, whole, nothing else (the DOS run's PROG.BAK, made before its exchange, keeps the old "
      "text where the save was a new file); the other front door then formats the save");
}

// Leftovers of dead runs (SIGKILL, a power cut) beside a file formatted in
// place: the next run removes its own kind, a plain file of one name owned
// by the user that no living run holds, and nothing else.
void LeftoversOfDeadRuns() {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAS.zundrel-a1b2c3", "a dead run's work file");
  dir.Write("PROG.BAS.zundrel-held00", "a living run's work file");
  dir.Write("PROG.BAS.zundrel-linked", "a file with a second name");
  fs::create_hard_link(dir.path + "/PROG.BAS.zundrel-linked", dir.path + "/other-name");
  fs::create_symlink("PROG.BAS", dir.path + "/PROG.BAS.zundrel-symlnk");
  dir.Write("PROG.BAS.zundrel-TOOBIG", "not a work file's name");
  dir.Write("notes.txt.zundrel-q9w8e7", "beside a file the run does not format");
  // A living run holds its work file: its lock is taken here.
  const int held = open((dir.path + "/PROG.BAS.zundrel-held00").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ToolResult r = RunZundrelTool(dir.path, {"--", "PROG.BAS"});
  close(held);
  EXPECT_EQ(r.status, 0) << r.err;
  Files expected = {{"PROG.BAS", kFormatted},
                    {"PROG.BAS.zundrel-held00", "a living run's work file"},
                    {"PROG.BAS.zundrel-linked", "a file with a second name [2 names]"},
                    {"other-name", "a file with a second name [2 names]"},
                    {"PROG.BAS.zundrel-symlnk", "-> PROG.BAS"},
                    {"PROG.BAS.zundrel-TOOBIG", "not a work file's name"},
                    {"notes.txt.zundrel-q9w8e7", "beside a file the run does not format"}};
  EXPECT_EQ(Snapshot(dir), expected);
  Add("tool mode: work files left beside PROG.BAS (one of a dead run, one a living run holds, one with a second "
      "name, a symbolic link, a name not a work file's, one beside a file not formatted)",
      "formatted, exit 0", "the dead run's work file removed; every other file as it was");
  if (geteuid() != 0) SKIP_CASE("another user's leftover", "needs root to make another's file");
  const std::optional<UserIds> nobody = LookUpUser("nobody");
  if (!nobody) SKIP_CASE("another user's leftover", "no user \"nobody\"");
  TempDir other;
  other.Write("PROG.BAS", kSource);
  other.Write("PROG.BAS.zundrel-zz9911", "another user's");
  ASSERT_EQ(chown((other.path + "/PROG.BAS.zundrel-zz9911").c_str(), nobody->uid, nobody->gid), 0);
  r = RunZundrelTool(other.path, {"--", "PROG.BAS"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Snapshot(other), (Files{{"PROG.BAS", kFormatted}, {"PROG.BAS.zundrel-zz9911", "another user's"}}));
  Add("tool mode: a work file's name beside PROG.BAS owned by another user (run as root)", "formatted, exit 0",
      "that file as it was");
}

void HostileInput() {
  {
    TempDir dir;
    std::mt19937 random(3);
    std::string binary;
    for (int i = 0; i < (1 << 20); ++i) binary += static_cast<char>(random());
    dir.Write("PROG.BAS", binary);
    BinaryResult r = RunZundrel(dir.path, {"PROG"});
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
    EXPECT_TRUE(r.status == 1 || dir.Read("PROG.BAK") == binary);
    EXPECT_TRUE(r.status == 0 || dir.Read("PROG.BAS") == binary);
    Add("1 MB of random bytes", (r.status == 0 ? std::string("formatted") : ReportOf(r.output)) +
                                    ", exit " + std::to_string(r.status),
        r.status == 0 ? "formatted; PROG.BAK is the input" : "PROG.BAS unchanged");
  }
  {
    TempDir dir;
    {
      std::ofstream out(dir.path + "/PROG.BAS", std::ios::binary);
      out.seekp((2LL << 30) - 1);
      out << "x = 1\r\n";  // after 2 GB of NULs, which are dropped
    }
    BinaryResult r = RunZundrel(dir.path, {"PROG"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.Read("PROG.BAS"), "    x = 1\r\n");
    EXPECT_EQ(fs::file_size(dir.path + "/PROG.BAK"), (2ULL << 30) + 6);
    Add("a 2 GB source (NULs, then one line)", "formatted, exit 0",
        "PROG.BAS holds the one line; PROG.BAK is the 2 GB source");
  }
  struct Long {
    size_t length;
    int status;
    std::string shown;
  } longs[] = {{32763, 0, "formatted"},
               {32764, 1, "report \"Out of string space\" at 0007"},
               {32767, 1, "report \"Out of string space\" at 0007"},
               {32768, 1, "report \"Out of string space\" at 0007"}};
  for (const Long& l : longs) {
    TempDir dir;
    const std::string source = std::string(l.length, 'x') + "\r\n";
    dir.Write("PROG.BAS", source);
    BinaryResult r = RunZundrel(dir.path, {"PROG"});
    EXPECT_EQ(r.status, l.status) << l.length;
    std::string shown = r.status == 0 ? "formatted" : ReportOf(r.output);
    EXPECT_EQ(shown, l.shown) << l.length;
    if (r.status == 0)
      EXPECT_TRUE(SameBytes(dir.Read("PROG.BAS"), "    " + source));
    else
      EXPECT_TRUE(SameBytes(dir.Read("PROG.BAS"), source));
    Add("a line of " + std::to_string(l.length) + " characters (indented by 4)",
        shown + ", exit " + std::to_string(r.status),
        r.status == 0 ? "the line is 32,767 characters formatted" : "PROG.BAS unchanged");
  }
  {
    TempDir dir;
    std::string source;
    for (int i = 0; i < 10000; ++i) source += "DO\r\n";
    for (int i = 0; i < 10000; ++i) source += "LOOP\r\n";
    dir.Write("PROG.BAS", source);
    BinaryResult deep = RunZundrel(dir.path, {"PROG", "1"});
    EXPECT_EQ(deep.status, 0);
    EXPECT_TRUE(SameBytes(dir.Read("PROG.BAK"), source));
    dir.Write("PROG.BAS", source);
    fs::remove(dir.path + "/PROG.BAK");
    BinaryResult wide = RunZundrel(dir.path, {"PROG", "100"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(ReportOf(wide.output), "report \"Overflow\" at 0007");
    EXPECT_TRUE(SameBytes(dir.Read("PROG.BAS"), source));
    Add("10,000 nested DO blocks", "width 1: formatted, exit 0; width 100: report \"Overflow\" at 0007, exit 1",
        "width 100: PROG.BAS unchanged");
  }
  {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    dir.Write("PROG.BAK", kOldBackup);
    dir.Write("PAL.BAS", kSource);
    for (const char* name : {"P*", "P?OG", "*"}) {
      BinaryResult r = RunZundrel(dir.path, {name});
      EXPECT_EQ(r.status, 1) << name;
      EXPECT_EQ(ReportOf(r.output), "\"Error while opening files.\"") << name;
    }
    EXPECT_EQ(dir.List(), (Lines{"PAL.BAS", "PROG.BAK", "PROG.BAS"}));
    EXPECT_EQ(dir.Read("PROG.BAK"), kOldBackup);
    Add("file words with wildcards: `P*`, `P?OG`, `*`", "\"Error while opening files.\", exit 1",
        "nothing deleted or changed");
  }
  {
    TempDir dir;
    dir.Write("a;b $(touch pwned) `touch pwned2`.bas", kSource);
    BinaryResult odd = RunZundrel(dir.path, {"a;b", "$(touch", "pwned)"});
    EXPECT_EQ(odd.status, 1);  // the tail splits at blanks: the file word is "a;b"
    dir.Write("x;y&z|w.bas", kSource);
    BinaryResult meta = RunZundrel(dir.path, {"x;y&z|w"});
    EXPECT_EQ(meta.status, 0);
    EXPECT_EQ(dir.Read("x;y&z|w.bas"), kFormatted);
    EXPECT_FALSE(dir.Exists("pwned"));
    EXPECT_FALSE(dir.Exists("pwned2"));
    Add("names with shell metacharacters (semicolon, ampersand, vertical bar, `$(touch pwned)`)",
        "a file of such a name is formatted, exit 0; nothing is run",
        "that file formatted; no other file made");
  }
  {
    TempDir dir;
    fs::create_directory(dir.path + "/DIR.BAS");
    BinaryResult directory = RunZundrel(dir.path, {"DIR"});
    BinaryResult input = RunZundrel(dir.path, {"/dev/stdin"});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(ReportOf(directory.output), "\"Error while opening files.\"");
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(ReportOf(input.output), "\"Error while opening files.\"");
    EXPECT_EQ(dir.List(), Lines{"DIR.BAS"});
    Add("a directory DIR.BAS, and `/dev/stdin` as the file word", "\"Error while opening files.\", exit 1",
        "nothing changed");
  }
}

}  // namespace

// One test runs every case, in order, so that the table describes them all.
TEST(HostFaults, EveryCase) {
  HostileFoldersForTheDosRun();
  WhatTheWorkFileIsBornWith();
  ASaveAtTheSwapsMoment();
  HostileFoldersForToolMode();
  ToolModeInterrupted();
  AGroupThatCannotBeCarriedOver();
  FileSizeLimitIsDiskFull();
  ReadOnlyDirectory();
  ReadOnlyBackup();
  DirectoryInPlaceOfTheBackup();
  SourceThatIsASymbolicLink();
  BackupNameTakenByNoFile();
  PermissionsCarryOver();
  NoThreadsToBeHad();
  KilledAtRandomMoments();
  TerminatedBySignals();
  SourcesThatAreNoRegularFile();
  DosRunSignalledBeforeTheSwap();
  DosRunLeftoverThatCannotGo();
  ASaveDuringTheRead();
  BothFrontDoorsAndAnEditorAtOnce();
  LeftoversOfDeadRuns();
  HostileInput();
  std::string doc =
      "# Faults, signals and hostile input on the real disk\n\n"
      "Generated by `tests/e2e/host_faults_test.cc`, which runs `build/zundrel` on real\n"
      "files for each case and checks the outcome; do not edit by hand.\n\n"
      "| case | outcome | files afterwards |\n|---|---|---|\n";
  for (const Row& r : g_rows) doc += "| " + r.fault + " | " + r.outcome + " | " + r.files + " |\n";
  if (!g_skipped.empty()) {
    std::cout << "docs/reliability-host.md not compared: " << g_skipped.size()
              << " case(s) skipped" << std::endl;
    return;
  }
  EXPECT_EQ(CheckDocument("docs/reliability-host.md", doc), "");
}
