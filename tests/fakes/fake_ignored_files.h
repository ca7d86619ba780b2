#ifndef ZUNDREL_TESTS_FAKES_FAKE_IGNORED_FILES_H_
#define ZUNDREL_TESTS_FAKES_FAKE_IGNORED_FILES_H_

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/path_pieces.h"
#include "host/ignored_files.h"

// What git ignores, from a table: the paths (folder joined with path) a
// test says are ignored. A question with a path that starts with one of
// `cannot_say_together` and is not asked of that folder itself gets no
// answer, as git gives none across repositories. Every call's folder and
// every path asked about are kept, in order.
class FakeIgnoredFiles : public IgnoredFiles {
 public:
  std::set<std::string> ignored;
  std::set<std::string> cannot_say_together;
  std::vector<std::string> calls;
  std::vector<std::string> asked;

  std::optional<std::vector<bool>> Ignored(const std::string& folder, const std::vector<std::string>& paths) override {
    std::lock_guard<std::mutex> hold(mutex_);
    calls.push_back(folder);
    std::vector<bool> out;
    for (const std::string& path : paths) {
      const std::string full = JoinPath(folder, path);
      for (const std::string& other : cannot_say_together)
        if (full.starts_with(other + "/") && folder != other) return std::nullopt;
    }
    for (const std::string& path : paths) {
      const std::string full = JoinPath(folder, path);
      asked.push_back(full);
      out.push_back(ignored.count(full) > 0);
    }
    return out;
  }

 private:
  std::mutex mutex_;
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_IGNORED_FILES_H_
