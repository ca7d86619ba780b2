#ifndef ZUNDREL_TESTS_BINARY_RUNNER_H_
#define ZUNDREL_TESTS_BINARY_RUNNER_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;

  void Write(const std::string& name, const std::string& data) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names in the folder, sorted.
  std::vector<std::string> List(const std::string& sub = "") const;
};

struct BinaryResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs build/zundrel in `dir` with the words given, standard input from
// /dev/null and the extra environment settings.
// `in_child` runs in the new process just before the program starts.
BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {},
                        const std::function<void()>& in_child = nullptr);

std::string ReadFile(const std::string& path);

#endif  // ZUNDREL_TESTS_BINARY_RUNNER_H_
