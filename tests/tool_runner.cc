#include "tool_runner.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// A file already unlinked, for one of the child's standard streams.
FILE* Scratch(const std::string& contents) {
  FILE* f = tmpfile();
  if (!f) throw std::runtime_error("tmpfile");
  if (!contents.empty() && fwrite(contents.data(), 1, contents.size(), f) != contents.size())
    throw std::runtime_error("fwrite");
  fflush(f);
  rewind(f);
  return f;
}

std::string Contents(FILE* f) {
  std::string out;
  rewind(f);
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, f)) out.append(block, n);
  fclose(f);
  return out;
}

}  // namespace

ToolResult RunZundrelTool(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input, const std::function<void()>& in_child,
                          const std::string& binary_path) {
  FILE* in = Scratch(input);
  FILE* out = Scratch("");
  FILE* err = Scratch("");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    unsetenv("ZUNDREL_PRINTER");
    if (in_child) in_child();
    std::vector<char*> argv;
    std::string binary = binary_path;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid");
  fclose(in);
  ToolResult result;
  result.out = Contents(out);
  result.err = Contents(err);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
