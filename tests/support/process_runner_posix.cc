#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>

#include "support/process_runner.h"

namespace {

// A file already unlinked, for one of the child's standard streams.
FILE* Scratch(const std::string& contents) {
  FILE* f = tmpfile();
  if (!f) throw std::runtime_error("tmpfile");
  if (!contents.empty() && fwrite(contents.data(), 1, contents.size(), f) != contents.size())
    throw std::runtime_error("fwrite");
  if (fflush(f) != 0) throw std::runtime_error("fflush");
  rewind(f);
  return f;
}

std::string ContentsAndClose(FILE* f) {
  std::string out;
  rewind(f);
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, f)) out.append(block, n);
  fclose(f);
  return out;
}

}  // namespace

ProcessResult RunProcess(const ProcessLaunch& launch) {
  // Everything the child needs is made before the fork: between fork and
  // exec only async-signal-safe calls are made (and the launch's in_child hook).
  std::vector<std::string> words = launch.args;
  words.insert(words.begin(), launch.program);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings;
  for (char** e = environ; *e; ++e) {
    std::string setting = *e;
    std::string name = setting.substr(0, setting.find('='));
    bool changed = false;
    for (const auto& [n, v] : launch.env) changed = changed || n == name;
    if (!changed) settings.push_back(setting);
  }
  for (const auto& [name, value] : launch.env)
    if (value) settings.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (std::string& s : settings) envp.push_back(s.data());
  envp.push_back(nullptr);

  FILE* input = launch.input ? Scratch(*launch.input) : nullptr;
  FILE* error = launch.split_error ? Scratch("") : nullptr;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Whatever the test has printed goes out once, before the child gets a
  // copy of the buffers.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (chdir(launch.dir.c_str()) != 0) _exit(126);
    int in_fd = input ? fileno(input) : open("/dev/null", O_RDONLY);
    int err_fd = error ? fileno(error) : pipe_fds[1];
    if (in_fd < 0 || dup2(in_fd, 0) < 0 || dup2(pipe_fds[1], 1) < 0 || dup2(err_fd, 2) < 0)
      _exit(126);
    if (launch.in_child) launch.in_child();
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  ProcessResult result;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid");
  if (input) fclose(input);
  if (error) result.error = ContentsAndClose(error);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
