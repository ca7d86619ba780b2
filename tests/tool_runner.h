#ifndef ZUNDREL_TESTS_TOOL_RUNNER_H_
#define ZUNDREL_TESTS_TOOL_RUNNER_H_

#include <functional>
#include <string>
#include <vector>

struct ToolResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `binary` (build/zundrel unless given) in `dir` with the words
// given, `input` as its standard input, and its standard output and error
// kept apart. `in_child` runs in the new process just before the program
// starts.
ToolResult RunZundrelTool(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input = "",
                          const std::function<void()>& in_child = nullptr,
                          const std::string& binary = ZUNDREL_BINARY);

#endif  // ZUNDREL_TESTS_TOOL_RUNNER_H_
