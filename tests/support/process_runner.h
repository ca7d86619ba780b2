#ifndef ZUNDREL_TESTS_SUPPORT_PROCESS_RUNNER_H_
#define ZUNDREL_TESTS_SUPPORT_PROCESS_RUNNER_H_

// Starts a program and collects what it writes: fork and exec on POSIX,
// CreateProcessW on Windows, so that the same end-to-end cases run for
// both builds of the program.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Changes to the inherited environment: a value sets, none removes.
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProcessLaunch {
  std::string program;            // a path
  std::vector<std::string> args;  // the words after the program's name
  std::string dir;                // where it runs
  Env env;
  // Standard input: these bytes, or the null device when none.
  std::optional<std::string> input;
  // Standard error kept apart from standard output.
  bool split_error = false;
#ifndef _WIN32
  // Runs in the new process just before the program starts.
  std::function<void()> in_child;
#endif
};

struct ProcessResult {
  int status = -1;     // the exit status; 128 + the signal on POSIX
  std::string output;  // standard output, and standard error unless split
  std::string error;   // standard error when split
};

// A program that cannot be started gives status 127 on POSIX; on Windows
// it throws std::runtime_error.
ProcessResult RunProcess(const ProcessLaunch& launch);

#endif  // ZUNDREL_TESTS_SUPPORT_PROCESS_RUNNER_H_
