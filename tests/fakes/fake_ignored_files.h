#ifndef ZUNDREL_TESTS_FAKES_FAKE_IGNORED_FILES_H_
#define ZUNDREL_TESTS_FAKES_FAKE_IGNORED_FILES_H_

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/path_pieces.h"
#include "host/ignored_files.h"

// What git ignores, from a table: the paths (folder joined with name) a
// test says are ignored; every path asked about is kept, in order.
class FakeIgnoredFiles : public IgnoredFiles {
 public:
  std::set<std::string> ignored;
  std::vector<std::string> asked;

  std::vector<bool> Ignored(const std::string& folder, const std::vector<std::string>& names) override {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<bool> out;
    for (const std::string& name : names) {
      const std::string path = JoinPath(folder, name);
      asked.push_back(path);
      out.push_back(ignored.count(path) > 0);
    }
    return out;
  }

 private:
  std::mutex mutex_;
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_IGNORED_FILES_H_
