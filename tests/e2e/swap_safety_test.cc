// The real binary on a host where other programs run at the same time:
// several runs on one program, and an editor that saves the source while
// a run formats it. Nothing the user wrote may be lost.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_runner.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

// A program large enough that its pass takes a good part of a second.
std::string LargeSource(size_t bytes) {
  std::string source;
  for (int i = 0; source.size() < bytes; ++i) {
    source += "FOR i = 1 TO " + std::to_string(i) + "   ' count\r\n";
    source += "PRINT \"line\"; i: x = x + 1\r\n";
    source += "NEXT i\r\n";
  }
  return source;
}

#ifdef _WIN32
// A run started on a thread of the test, through the process runner.
struct Started {
  std::shared_ptr<BinaryResult> result = std::make_shared<BinaryResult>();
  std::shared_ptr<std::thread> thread;
  std::string output_path;
};

// Starts the binary in `dir` without waiting for it; its output goes to a
// file of its own once it has ended.
Started Start(const std::string& dir, const std::string& output_path) {
  Started started;
  started.output_path = output_path;
  auto result = started.result;
  started.thread = std::make_shared<std::thread>([result, dir] { *result = RunZundrel(dir, {"P"}); });
  return started;
}

int Wait(const Started& run) {
  run.thread->join();
  std::ofstream(run.output_path, std::ios::binary) << run.result->output;
  return run.result->status;
}
#else
struct Started {
  pid_t pid = -1;
  std::string output_path;
};

// Starts the binary in `dir` without waiting for it; its output goes to a
// file of its own.
Started Start(const std::string& dir, const std::string& output_path) {
  Started started;
  started.output_path = output_path;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The run's folder is its working folder; the program name is relative.
  const std::string script = "cd \"$1\" && exec \"$2\" P";
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), "sh", dir.c_str(), ZUNDREL_BINARY, nullptr};
  posix_spawn(&started.pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

int Wait(const Started& run) {
  int status = 0;
  waitpid(run.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

#endif

// What the program's own formatting of `source` is, from a run of its own.
std::string FormattedText(const std::string& source) {
  TempDir ref;
  ref.Write("P.BAS", source);
  EXPECT_EQ(RunZundrel(ref.path, {"P"}).status, 0);
  return ref.Read("P.BAS");
}

}  // namespace

TEST(SwapSafety, RunsStartedTogetherLoseNothing) {
  const std::string source = LargeSource(8 << 20);
  const std::string formatted = FormattedText(source);
  int refused = 0, formatted_runs = 0;
  // The runs' output is kept out of their folder, in a folder of this
  // test's own: not in the shared temporary folder, where another
  // checkout's suite may run this test at the same moment.
  TempDir outputs;
  for (int trial = 0; trial < 8; ++trial) {
    TempDir dir;
    dir.Write("P.BAS", source);
    std::vector<Started> runs;
    for (int i = 0; i < 3; ++i)
      runs.push_back(Start(dir.path, outputs.path + "/" + std::to_string(trial) + "-" + std::to_string(i) + ".out"));
    for (const Started& run : runs) {
      const int status = Wait(run);
      const std::string output = ReadFile(run.output_path);
      std::remove(run.output_path.c_str());
      if (status == 0) {
        ++formatted_runs;
      } else {
        // A run that did not format stopped at the opening step.
        EXPECT_EQ(status, 1) << trial;
        EXPECT_NE(output.find("Error while opening files."), std::string::npos) << trial << output;
        ++refused;
      }
    }
    const std::string bas = dir.Exists("P.BAS") ? dir.Read("P.BAS") : "";
    const std::string bak = dir.Exists("P.BAK") ? dir.Read("P.BAK") : "";
    EXPECT_TRUE(bas == formatted || bas == source) << "trial " << trial << ": P.BAS has " << bas.size() << " bytes";
    EXPECT_TRUE(bak == formatted || bak == source) << "trial " << trial << ": P.BAK has " << bak.size() << " bytes";
    // The refused runs made no work file; the others renamed theirs.
    EXPECT_FALSE(dir.Exists("P.@$@")) << trial;
  }
  EXPECT_GE(formatted_runs, 8);
  std::printf("runs started together: %d formatted, %d refused at the opening step\n", formatted_runs,
              refused);
}

#ifndef _WIN32
// (Not under Wine: the run is stopped mid-pass with SIGSTOP.)
// An editor saves the source during the pass: by a new file renamed over
// it, or by writing it again in place. The run sees that the file it read
// is no longer the one it would replace.
TEST(SwapSafety, ASaveDuringThePassStaysAndTheSwapIsRefused) {
  const std::string source = LargeSource(64 << 20);
  const std::string formatted = FormattedText(source);
  const std::string saved = "PRINT \"the user's new text\"\r\n";
  TempDir outputs;  // of this test's own, as above
  for (bool in_place : {false, true}) {
    TempDir dir;
    dir.Write("P.BAS", source);
    const Started run = Start(dir.path, outputs.path + "/editor-" + std::to_string(in_place) + ".out");
    // Stopped while its work file is still short of the whole formatted
    // text: the pass is under way and the check before the swap is ahead.
    const std::string work = dir.path + "/P.@$@";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (SizeOf(work) <= 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    ASSERT_GT(SizeOf(work), 0) << "the pass never started";
    kill(run.pid, SIGSTOP);
    ASSERT_LT(SizeOf(work), static_cast<off_t>(formatted.size()))
        << "the pass ended before the save could be made";
    if (in_place) {
      int fd = open((dir.path + "/P.BAS").c_str(), O_WRONLY | O_TRUNC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
      close(fd);
    } else {
      dir.Write("P.BAS.new", saved);
      ASSERT_EQ(rename((dir.path + "/P.BAS.new").c_str(), (dir.path + "/P.BAS").c_str()), 0);
    }
    kill(run.pid, SIGCONT);
    EXPECT_EQ(Wait(run), 1) << in_place;
    const std::string output = ReadFile(run.output_path);
    EXPECT_NE(output.find("Path/File access error in line 0 of module ZUNDREL  at address 0000:0008"),
              std::string::npos)
        << in_place;
    EXPECT_EQ(dir.Read("P.BAS"), saved) << in_place;
    EXPECT_FALSE(dir.Exists("P.BAK")) << in_place;
    // The formatted old text went with the refused run: the folder holds
    // the save and nothing else.
    EXPECT_FALSE(dir.Exists("P.@$@")) << in_place;
  }
}
#endif  // _WIN32
