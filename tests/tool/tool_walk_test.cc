// The files of a walk are formatted by a pool of threads. Whatever order
// they finish in, a run must leave what formatting them one at a time
// leaves: the same exit status, the same messages in the same order, the
// same files, with failures of every kind mixed in among them.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/run_error.h"
#include "fakes/fake_host_error.h"
#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "tool/tool_run.h"

namespace {

const std::string kMessy = "IF A THEN\nPRINT 1\nEND IF\n";
const std::string kNeat = "    IF A THEN\n        PRINT 1\n    END IF\n";

struct Outcome {
  int status = 0;
  std::string output, error;
  std::map<std::string, std::string> files;  // every file left, with its bytes
  std::map<std::string, bool> writable;
};

// A folder of sources with a failure of each kind among them, formatted
// with `words` on `cores` threads (1: one at a time, no threads at all).
Outcome Walk(const std::vector<std::string>& words, int cores) {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "tree/" + std::string(1, static_cast<char>('a' + i % 6)) + "/p" + std::to_string(i) + ".bas";
    std::string text = i % 4 == 0 ? kNeat : kMessy;
    if (i % 7 == 0) text += "NEXT\n";  // a nesting error
    if (i % 9 == 0) text = "DO\nPRINT \"" + std::string(40000, 'x') + "\"\nLOOP\n";  // cannot be formatted
    files.Put(name, std::string(static_cast<size_t>(i) * 997 % 5000, ' ') + text);
  }
  files.Put("tree/b/readonly.bas", kMessy, /*writable=*/false);
  files.Put("tree/c/saved.bas", kMessy);
  files.Put("tree/d/nospace.bas", kMessy);
  files.Put("tree/e/cannot_read.bas", kMessy);
  files.faults.push_back({"read", "cannot_read.bas", kDeviceIoError});
  // The disk fills up under one work file; another program saves
  // saved.bas while its formatted text is on its way to the disk.
  std::once_flag saved;
  files.on_call = [&](const std::string& op, const std::string& path) {
    if (op == "write" && path.starts_with("tree/d/nospace.bas.zundrel-")) throw FakeHostError(kDiskFull);
    if (op == "sync" && path.starts_with("tree/c/saved.bas.zundrel-"))
      std::call_once(saved, [&] { files.Rewrite("tree/c/saved.bas", "PRINT 2\n"); });
  };
  ToolHost host{files, streams};
  if (cores > 1) {
    host.start_thread = [](std::function<void()> body) { return std::thread(std::move(body)); };
    host.cores = cores;
  }
  Outcome outcome;
  outcome.status = RunTool(host, words);
  outcome.output = streams.output;
  outcome.error = streams.error;
  for (const auto& [path, file] : files.files) {
    outcome.files[path] = file.data;
    outcome.writable[path] = file.writable;
  }
  return outcome;
}

}  // namespace

TEST(ToolWalk, APoolLeavesWhatOneAtATimeLeaves) {
  const std::vector<std::vector<std::string>> commands = {
      {"--", "tree", "missing.bas", "tree/b"},
      {"--backup", "--", "tree", "missing.bas"},
      {"--check", "tree", "missing.bas"},
      {"--diff", "tree", "missing.bas"},
  };
  for (const std::vector<std::string>& words : commands) {
    SCOPED_TRACE(words[0]);
    const Outcome alone = Walk(words, 1);
    // Each failure is there, once, in the order of the paths.
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.error.find("missing.bas: no such file or directory\n"), std::string::npos);
    EXPECT_NE(alone.error.find("tree/e/cannot_read.bas: input/output error\n"), std::string::npos)
        << alone.error;
    EXPECT_NE(alone.error.find("tree/a/p0.bas:2: line longer than 32767 characters\n"), std::string::npos);
    if (words[0] == "--" || words[0] == "--backup") {
      EXPECT_NE(alone.error.find("tree/b/readonly.bas: file is read-only; left as it was\n"), std::string::npos);
      EXPECT_NE(alone.error.find("tree/c/saved.bas: changed while being formatted; left as it was\n"), std::string::npos);
      EXPECT_NE(alone.error.find("tree/d/nospace.bas: no space left on device; left as it was\n"),
                std::string::npos);
      EXPECT_EQ(alone.files.at("tree/c/saved.bas"), "PRINT 2\n");
      EXPECT_EQ(alone.files.at("tree/b/readonly.bas"), kMessy);
      EXPECT_EQ(alone.files.at("tree/d/nospace.bas"), kMessy);
      EXPECT_EQ(alone.files.at("tree/b/p1.bas"), kNeat);
    }
    for (const auto& [path, bytes] : alone.files)
      EXPECT_EQ(path.find(".zundrel-"), std::string::npos) << "a work file is left: " << path;
    for (int cores : {2, 4, 8}) {
      SCOPED_TRACE(cores);
      const Outcome pooled = Walk(words, cores);
      EXPECT_EQ(pooled.status, alone.status);
      EXPECT_EQ(pooled.output, alone.output);
      EXPECT_EQ(pooled.error, alone.error);
      EXPECT_EQ(pooled.files, alone.files);
      EXPECT_EQ(pooled.writable, alone.writable);
    }
  }
}

// A file with more nesting errors than a file may hold back prints them
// ahead of being done, still after every file before it and before every
// file after it. A file lists at most 1,000 faults, then the count of the
// rest; a path of 1,300 characters makes those more than may be held back.
TEST(ToolWalk, ManyNestingMessagesStayInTheirPlace) {
  std::string many;
  for (int i = 0; i < 30000; ++i) many += "  NEXT\n";
  std::string deep = "d";
  for (int i = 0; i < 6; ++i) deep += "/" + std::string(200, static_cast<char>('p' + i));
  const std::string b = deep + "/b.bas";
  std::string expected_many;
  for (int i = 1; i <= 1000; ++i)
    expected_many += b + ":" + std::to_string(i) + ": nesting error: NEXT on line " + std::to_string(i) +
                     " closes no open block\n";
  expected_many += b + ":30000: 29000 more nesting faults not listed\n";
  for (int cores : {1, 4}) {
    MemoryFileSystem files;
    MemoryStdStreams streams;
    files.Put(deep + "/a.bas", kMessy + "LOOP\n");
    files.Put(b, many);
    files.Put(deep + "/c.bas", kMessy + "WEND\n");
    ToolHost host{files, streams};
    if (cores > 1) {
      host.start_thread = [](std::function<void()> body) { return std::thread(std::move(body)); };
      host.cores = cores;
    }
    EXPECT_EQ(RunTool(host, {"--check", "d"}), 1);
    EXPECT_EQ(streams.output, deep + "/a.bas\n" + b + "\n" + deep + "/c.bas\n");
    EXPECT_TRUE(streams.error == deep + "/a.bas:4: nesting error: LOOP on line 4 closes no open block\n" +
                                     expected_many + deep +
                                     "/c.bas:4: nesting error: WEND on line 4 closes no open block\n"
                                     "3 files would be reformatted, 0 unchanged\n")
        << cores;
  }
}
