// Both front doors on a disk that loses what was not flushed: the test's
// own file system (tests/power_cut/power_cut_fs.cc, over FUSE) keeps what
// was written apart from what was made durable, and cuts the power just
// before the Nth changing call of a run, for every N the run makes. After
// each cut the user's text must be whole, old or new, under the source's
// name or its backup's; the next run must clean up what the cut left and
// succeed, leaving only the files it should.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/doc_table.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// What the layout rules make of each source: a level is 4 blanks and the
// top level is the first; every line ends in CR LF in the DOS run and
// keeps its LF in tool mode.
const std::string kOld = "FOR i = 1 TO 3\nPRINT i\nNEXT i\n";
const std::string kNewDos = "    FOR i = 1 TO 3\r\n        PRINT i\r\n    NEXT i\r\n";
const std::string kNewTool = "    FOR i = 1 TO 3\n        PRINT i\n    NEXT i\n";
const std::string kOtherOld = "IF a THEN\nb\nEND IF\n";
const std::string kOtherNew = "    IF a THEN\n        b\n    END IF\n";
const std::string kOlderBackup = "an older backup\n";

std::string WhyNot() {
  if (std::string(ZUNDREL_POWER_CUT_FS).empty()) return "built without libfuse3 (scripts/install-deps.sh)";
  if (geteuid() != 0) return "mounting a FUSE file system here needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
  return "";
}

// The file system mounted in a folder of its own while it lives; the
// runs work in its folder `work`.
class PowerCutDisk {
 public:
  PowerCutDisk() {
    mount_ = folder_.path + "/disk";
    fs::create_directory(mount_);
    server_ = fork();
    if (server_ == 0) {
      execl(ZUNDREL_POWER_CUT_FS, ZUNDREL_POWER_CUT_FS, mount_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    mounted_ = WaitUntil([&] {
      std::ifstream mounts("/proc/self/mounts");
      std::string line;
      while (std::getline(mounts, line))
        if (line.find(" " + mount_ + " ") != std::string::npos) return true;
      int status;
      return waitpid(server_, &status, WNOHANG) == server_;  // it gave up: no mount to wait for
    }, std::chrono::seconds(30)) && fs::exists(mount_ + "/.power");
    if (mounted_) fs::create_directory(work());
  }
  ~PowerCutDisk() {
    if (mounted_) umount2(mount_.c_str(), MNT_DETACH);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  bool mounted() const { return mounted_; }
  std::string work() const { return mount_ + "/work"; }

  void Command(const std::string& command) const {
    std::ofstream control(mount_ + "/.power", std::ios::binary);
    control << command << "\n";
  }
  // The changing calls counted since the last `arm`, and whether the
  // power was cut.
  long Calls(bool* cut = nullptr) const {
    std::ifstream control(mount_ + "/.power", std::ios::binary);
    std::string word, flag;
    long calls = -1;
    control >> word >> calls >> word >> flag;
    if (cut) *cut = flag == "1";
    return calls;
  }

  // The folder emptied, `files` written into it and made durable.
  void Start(const Files& files) const {
    for (const auto& entry : fs::directory_iterator(work())) fs::remove_all(entry.path());
    for (const auto& [name, text] : files) std::ofstream(work() + "/" + name, std::ios::binary) << text;
    Command("sync-all");
  }
  Files Now() const {
    Files files;
    for (const auto& entry : fs::directory_iterator(work())) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      files[entry.path().filename().string()] = text.str();
    }
    return files;
  }

 private:
  TempDir folder_;
  std::string mount_;
  pid_t server_ = -1;
  bool mounted_ = false;
};

struct Scenario {
  std::string name;
  std::vector<std::string> words;
  bool dos;
  Files before;
  // Each source's old and new text, and each backup's name and what it
  // may hold before the run has put the old text there.
  std::map<std::string, std::pair<std::string, std::string>> sources;
  std::map<std::string, std::string> backups;  // backup -> its source
};

std::vector<Scenario> Scenarios() {
  return {
      {"the DOS run", {"P"}, true, {{"P.BAS", kOld}, {"P.BAK", kOlderBackup}},
       {{"P.BAS", {kOld, kNewDos}}}, {{"P.BAK", "P.BAS"}}},
      {"tool mode on one file", {"--", "P.BAS"}, false, {{"P.BAS", kOld}}, {{"P.BAS", {kOld, kNewTool}}}, {}},
      {"tool mode on one file with --backup", {"--backup", "--", "P.BAS"}, false,
       {{"P.BAS", kOld}, {"P.BAK", kOlderBackup}}, {{"P.BAS", {kOld, kNewTool}}}, {{"P.BAK", "P.BAS"}}},
      {"tool mode on a folder", {"--", "."}, false, {{"P.BAS", kOld}, {"Q.BAS", kOtherOld}, {"R.BAS", kNewTool}},
       {{"P.BAS", {kOld, kNewTool}}, {"Q.BAS", {kOtherOld, kOtherNew}}, {"R.BAS", {kNewTool, kNewTool}}}, {}},
      {"tool mode on a folder with --backup", {"--backup", "--", "."}, false,
       {{"P.BAS", kOld}, {"Q.BAS", kOtherOld}},
       {{"P.BAS", {kOld, kNewTool}}, {"Q.BAS", {kOtherOld, kOtherNew}}},
       {{"P.BAK", "P.BAS"}, {"Q.BAK", "Q.BAS"}}},
  };
}

int RunOn(const PowerCutDisk& disk, const Scenario& s, std::string& said) {
  if (s.dos) {
    BinaryResult r = RunZundrel(disk.work(), s.words);
    said = r.output;
    return r.status;
  }
  ToolResult r = RunZundrelTool(disk.work(), s.words);
  said = r.err;
  return r.status;
}

// What a cut may leave: every source whole, old or new; where it is new
// its backup holds the old text, else the backup is the one from before
// or the old text.
std::string CheckAfterCut(const Scenario& s, const Files& now) {
  std::string problems;
  for (const auto& [name, texts] : s.sources) {
    auto it = now.find(name);
    if (it == now.end()) {
      problems += name + " is missing; ";
      continue;
    }
    const bool is_new = it->second == texts.second;
    if (it->second != texts.first && !is_new) problems += name + " is neither its old nor its new text; ";
    for (const auto& [backup, of] : s.backups) {
      if (of != name) continue;
      auto kept = now.find(backup);
      const std::string held = kept == now.end() ? "(missing)" : kept->second;
      const std::string before = s.before.count(backup) ? s.before.at(backup) : "(missing)";
      if (is_new && held != texts.first) problems += name + " is new but " + backup + " is not its old text; ";
      if (!is_new && held != texts.first && held != before) problems += backup + " is neither old text; ";
    }
  }
  return problems;
}

// What a whole run leaves: the sources new, each backup the old text (a
// DOS run after a cut that left the formatted file may make the formatted
// text the backup: its backup is always the text it found), nothing else.
std::string CheckFinal(const Scenario& s, const Files& now) {
  std::string problems;
  Files expected;
  for (const auto& [name, texts] : s.sources) expected[name] = texts.second;
  for (const auto& [backup, of] : s.backups) {
    expected[backup] = s.sources.at(of).first;
    auto it = now.find(backup);
    if (s.dos && it != now.end() && it->second == s.sources.at(of).second) expected[backup] = it->second;
  }
  for (const auto& [name, text] : now)
    if (!expected.count(name)) problems += "left behind: " + name + "; ";
  for (const auto& [name, text] : expected) {
    auto it = now.find(name);
    if (it == now.end()) {
      problems += name + " is missing; ";
    } else if (it->second != text) {
      problems += name + " does not hold what it should; ";
    }
  }
  return problems;
}

std::string Describe(const Files& files) {
  std::string text;
  for (const auto& [name, data] : files) text += name + " (" + std::to_string(data.size()) + " bytes) ";
  return text;
}

}  // namespace

TEST(PowerCut, EveryChangingCallOfBothFrontDoors) {
  const std::string why = WhyNot();
  if (!why.empty()) GTEST_SKIP() << why;
  PowerCutDisk disk;
  ASSERT_TRUE(disk.mounted()) << "the power-cut file system could not be mounted";
  long tried = 0;
  std::string rows;
  for (const Scenario& s : Scenarios()) {
    // A run without a cut, counting its changing calls.
    disk.Start(s.before);
    disk.Command("arm 0");
    std::string said;
    ASSERT_EQ(RunOn(disk, s, said), 0) << s.name << ": " << said;
    const long calls = disk.Calls();
    disk.Command("disarm");
    ASSERT_EQ(CheckFinal(s, disk.Now()), "") << s.name << " without a cut";
    ASSERT_GT(calls, 3) << s.name << ": the run made too few changing calls to be a run";
    std::string words;
    for (const std::string& word : s.words) words += " " + word;
    std::string before;
    for (const auto& [name, text] : s.before) before += (before.empty() ? "" : ", ") + name;
    rows += "| " + s.name + ": `zundrel" + words + "` | " + before + " | " + std::to_string(calls) + " |\n";
    for (long n = 1; n <= calls; ++n) {
      disk.Start(s.before);
      disk.Command("arm " + std::to_string(n));
      RunOn(disk, s, said);
      bool cut = false;
      disk.Calls(&cut);
      disk.Command("revive");
      EXPECT_TRUE(cut) << s.name << ": no cut at call " << n;
      const Files after_cut = disk.Now();
      EXPECT_EQ(CheckAfterCut(s, after_cut), "") << s.name << ", cut before call " << n << ": "
                                                 << Describe(after_cut);
      // The next run cleans up and succeeds.
      const int status = RunOn(disk, s, said);
      EXPECT_EQ(status, 0) << s.name << ", the run after the cut before call " << n << ": " << said;
      EXPECT_EQ(CheckFinal(s, disk.Now()), "") << s.name << ", the run after the cut before call " << n
                                              << " (the cut left " << Describe(after_cut) << ")";
      ++tried;
    }
  }
  std::cout << tried << " cuts, each followed by a run that cleaned up" << std::endl;
  const std::string doc =
      "# A power cut at every changing call\n\n"
      "Generated by `tests/e2e/power_cut_test.cc`; do not edit by hand.\n\n"
      "The test mounts a file system of its own (`tests/power_cut/power_cut_fs.cc`, in memory over FUSE)\n"
      "that keeps what was written apart from what was made durable: a file's bytes and attributes become\n"
      "durable with an fsync of the file, a folder's names with an fsync of the folder, and a cut of the\n"
      "power drops everything else at once, as a disk losing its cache would; a name that reached the disk\n"
      "before its file's bytes leads to an empty file. For each run below it first counts the run's\n"
      "changing calls (creating, writing, truncating, removing, renaming, linking, changing modes, owners\n"
      "or times, flushing), then, for every N up to that count, starts again from the same durable folder\n"
      "and cuts the power just before the Nth; every later changing call of the run fails.\n\n"
      "After each cut every source held its old or its formatted text, whole; where it held the formatted\n"
      "text its backup (the DOS run's, or tool mode's with `--backup`) held the old text, and otherwise the\n"
      "backup held the old text or the backup from before. The next run, on the folder as the cut left it,\n"
      "succeeded and left only the formatted sources and their backups: work files the cut left (tool\n"
      "mode's `NAME.zundrel-XXXXXX`, some of them empty where another file's flush of the folder made\n"
      "their name durable, the DOS run's `NAME.@$@`) were removed.\n\n"
      "| run | the folder before | changing calls, each cut in turn |\n|---|---|---|\n" +
      rows + "\nIn all " + std::to_string(tried) + " cuts.\n";
  EXPECT_EQ(CheckDocument("docs/reliability-power-cut.md", doc), "");
}
