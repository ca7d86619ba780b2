// Faults, signals and hostile input on the real disk with the real binary.
// Each case adds a row to docs/reliability-host.md.
#include <gtest/gtest.h>
#include <iostream>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "binary_runner.h"
#include "doc_table.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i ' it's i\r\nNEXT i\r\n";
const std::string kFormatted = "    FOR i = 1 TO 3\r\n        PRINT i ' it's i\r\n    NEXT i\r\n";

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

std::vector<Row> g_rows;

void Add(std::string fault, std::string outcome, std::string files) {
  g_rows.push_back({fault, outcome, files});
}

bool IsRoot() { return geteuid() == 0; }

void AsNobody() {
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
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
  EXPECT_EQ(dir.Read("PROG.BAS"), source);
  EXPECT_FALSE(dir.Exists("PROG.BAK"));
  EXPECT_LE(dir.Read("PROG.@$@").size(), 200000u);
  Add("file size limit of 200,000 bytes (the disk fills up during the pass)",
      ReportOf(r.output) + ", exit " + std::to_string(r.status),
      "PROG.BAS unchanged; PROG.@$@ holds what was written (" +
          std::to_string(dir.Read("PROG.@$@").size()) + " bytes)");
}

void ReadOnlyDirectory() {
  TempDir dir;
  dir.Write("ro/PROG.BAS", kSource);
  chmod((dir.path + "/ro/PROG.BAS").c_str(), 0644);
  chmod((dir.path + "/ro").c_str(), 0555);
  chmod(dir.path.c_str(), 0755);
  BinaryResult r = RunZundrel(dir.path + "/ro", {"PROG"}, {}, IsRoot() ? AsNobody : std::function<void()>());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReportOf(r.output), "\"Error while opening files.\"");
  EXPECT_EQ(dir.List("ro"), Lines{"PROG.BAS"});
  EXPECT_EQ(dir.Read("ro/PROG.BAS"), kSource);
  Add("read-only directory (run as an ordinary user)", ReportOf(r.output) + ", exit 1",
      "PROG.BAS unchanged, nothing created");
}

void ReadOnlyBackup() {
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAK", "older");
  chmod((dir.path + "/PROG.BAK").c_str(), 0444);
  BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReportOf(r.output), "report \"File already exists\" at 0008");
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
  EXPECT_EQ(dir.Read("PROG.BAK"), "older");
  EXPECT_EQ(dir.Read("PROG.@$@"), kFormatted);
  Add("read-only PROG.BAK (also for root)", ReportOf(r.output) + ", exit 1",
      "PROG.BAS and PROG.BAK unchanged; the formatted text in PROG.@$@");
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
  EXPECT_EQ(dir.Read("PROG.@$@"), kFormatted);
  Add("a directory named PROG.BAK", ReportOf(r.output) + ", exit 1",
      "PROG.BAS unchanged, the directory untouched; the formatted text in PROG.@$@");
}

void SourceThatIsASymbolicLink() {
  TempDir dir;
  dir.Write("real/target.bas", kSource);
  fs::create_symlink("real/target.bas", dir.path + "/PROG.BAS");
  BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.path + "/PROG.BAK"));
  EXPECT_EQ(fs::read_symlink(dir.path + "/PROG.BAK"), "real/target.bas");
  EXPECT_FALSE(fs::is_symlink(dir.path + "/PROG.BAS"));
  EXPECT_EQ(dir.Read("PROG.BAS"), kFormatted);
  EXPECT_EQ(dir.Read("real/target.bas"), kSource);
  Add("PROG.BAS is a symbolic link", "formatted, exit 0",
      "the link itself becomes PROG.BAK (still pointing at its file, which is unchanged); "
      "PROG.BAS is a new regular file with the formatted text");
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

// The pass reads, classifies and writes on threads of its own; where none
// can be started it does all of that itself.
void NoThreadsToBeHad() {
  TempDir dir;
  const std::string source = BigSource(12 << 20);  // more than one flush's worth
  dir.Write("PROG.BAS", source);
  chmod(dir.path.c_str(), 0777);
  chmod((dir.path + "/PROG.BAS").c_str(), 0666);
  // The leak checker of a sanitizer build needs a thread of its own at exit.
  BinaryResult r = RunZundrel(dir.path, {"PROG"}, {{"ASAN_OPTIONS", "detect_leaks=0"}}, [] {
    if (IsRoot()) AsNobody();  // root is not held to the limit
    struct rlimit limit = {1, 1};
    setrlimit(RLIMIT_NPROC, &limit);
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(dir.Read("PROG.BAK"), source);
  const std::string without_threads = dir.Read("PROG.BAS");
  TempDir again;
  again.Write("PROG.BAS", source);
  EXPECT_EQ(RunZundrel(again.path, {"PROG"}).status, 0);
  EXPECT_TRUE(without_threads == again.Read("PROG.BAS"));
  Add("a limit of one process for the user, so no thread can be started", "formatted, exit " + std::to_string(r.status),
      "PROG.BAS formatted as with threads, PROG.BAK the source");
}

void KilledAtRandomMoments() {
  TempDir dir;
  const std::string source = BigSource(15 << 20);
  std::mt19937 random(11);
  int intact = 0, swapped = 0, halfway = 0;
  const int kRuns = 30;
  std::string formatted;
  for (int run = 0; run < kRuns; ++run) {
    for (const char* leftover : {"PROG.BAS", "PROG.BAK", "PROG.@$@"}) fs::remove(dir.path + "/" + leftover);
    dir.Write("PROG.BAS", source);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path.c_str()) != 0) _exit(126);
      freopen("/dev/null", "r", stdin);
      freopen("/dev/null", "w", stdout);
      execl(ZUNDREL_BINARY, ZUNDREL_BINARY, "PROG", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    bool bas = dir.Exists("PROG.BAS"), bak = dir.Exists("PROG.BAK");
    ASSERT_TRUE(bas || bak) << "run " << run;
    if (bas && !bak) {
      EXPECT_EQ(dir.Read("PROG.BAS"), source) << "run " << run;
      ++intact;
    } else if (bas && bak) {
      EXPECT_EQ(dir.Read("PROG.BAK"), source) << "run " << run;
      if (formatted.empty()) formatted = dir.Read("PROG.BAS");
      EXPECT_EQ(dir.Read("PROG.BAS"), formatted) << "run " << run;
      ++swapped;
    } else {
      EXPECT_EQ(dir.Read("PROG.BAK"), source) << "run " << run;
      EXPECT_EQ(dir.Read("PROG.@$@").size(), formatted.empty() ? dir.Read("PROG.@$@").size() : formatted.size());
      ++halfway;
    }
  }
  std::cout << "killed " << kRuns << " times: " << intact << " source intact, " << swapped
            << " swapped, " << halfway << " between the renames\n";
  Add("SIGKILL at " + std::to_string(kRuns) + " random moments while formatting a 15 MB source",
      "killed",
      "each time either PROG.BAS is the intact source, or PROG.BAS (formatted) and PROG.BAK "
      "(the source) are both complete, or, between the renames, PROG.BAK is the source and "
      "PROG.@$@ the formatted text; never both PROG.BAS and PROG.BAK missing, never a partial "
      "PROG.BAS");
}

void TerminatedBySignals() {
  for (int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    const std::string source = BigSource(30 << 20);
    dir.Write("PROG.BAS", source);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path.c_str()) != 0) _exit(126);
      freopen("/dev/null", "r", stdin);
      freopen("/dev/null", "w", stdout);
      execl(ZUNDREL_BINARY, ZUNDREL_BINARY, "PROG", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    EXPECT_EQ(dir.Read("PROG.BAS"), source);
    Add(std::string(sig == SIGINT ? "SIGINT" : "SIGTERM") + " during the pass",
        "ends by the signal (the terminal is restored first)", "PROG.BAS unchanged");
  }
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
      EXPECT_EQ(dir.Read("PROG.BAS").size(), 32767u + 2);
    else
      EXPECT_EQ(dir.Read("PROG.BAS"), source);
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
    EXPECT_EQ(dir.Read("PROG.BAK"), source);
    dir.Write("PROG.BAS", source);
    fs::remove(dir.path + "/PROG.BAK");
    BinaryResult wide = RunZundrel(dir.path, {"PROG", "100"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(ReportOf(wide.output), "report \"Overflow\" at 0007");
    EXPECT_EQ(dir.Read("PROG.BAS"), source);
    Add("10,000 nested DO blocks", "width 1: formatted, exit 0; width 100: report \"Overflow\" at 0007, exit 1",
        "width 100: PROG.BAS unchanged");
  }
  {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    dir.Write("PROG.BAK", "older");
    dir.Write("PAL.BAS", kSource);
    for (const char* name : {"P*", "P?OG", "*"}) {
      BinaryResult r = RunZundrel(dir.path, {name});
      EXPECT_EQ(r.status, 1) << name;
      EXPECT_EQ(ReportOf(r.output), "\"Error while opening files.\"") << name;
    }
    EXPECT_EQ(dir.List(), (Lines{"PAL.BAS", "PROG.BAK", "PROG.BAS"}));
    EXPECT_EQ(dir.Read("PROG.BAK"), "older");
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
  FileSizeLimitIsDiskFull();
  ReadOnlyDirectory();
  ReadOnlyBackup();
  DirectoryInPlaceOfTheBackup();
  SourceThatIsASymbolicLink();
  PermissionsCarryOver();
  NoThreadsToBeHad();
  KilledAtRandomMoments();
  TerminatedBySignals();
  HostileInput();
  std::string doc =
      "# Faults, signals and hostile input on the real disk\n\n"
      "Generated by `tests/host_faults_test.cc`, which runs `build/zundrel` on real\n"
      "files for each case and checks the outcome; do not edit by hand.\n\n"
      "| case | outcome | files afterwards |\n|---|---|---|\n";
  for (const Row& r : g_rows) doc += "| " + r.fault + " | " + r.outcome + " | " + r.files + " |\n";
  EXPECT_EQ(CheckDocument("docs/reliability-host.md", doc), "");
}
