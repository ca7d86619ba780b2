#include "host/posix/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

bool Spawn(const std::vector<std::string>& words, posix_spawn_file_actions_t& actions,
           pid_t& pid) {
  if (words.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  return posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
}

bool Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ReadAll(int fd, std::string* output) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output) output->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

bool StartChild(const std::vector<std::string>& words, bool capture_output,
                ChildProcess& child) {
  int in[2];
  int out[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (capture_output && pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  if (capture_output) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  bool started = Spawn(words, actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (capture_output) close(out[1]);
  if (!started) {
    close(in[1]);
    if (capture_output) close(out[0]);
    return false;
  }
  child.pid = pid;
  child.input = in[1];
  child.output = capture_output ? out[0] : -1;
  return true;
}

bool FinishChild(ChildProcess& child, std::string* output) {
  bool ok = true;
  if (child.input >= 0 && close(child.input) != 0) ok = false;
  child.input = -1;
  if (child.output >= 0) {
    ReadAll(child.output, output);
    close(child.output);
    child.output = -1;
  }
  if (child.pid > 0 && !Wait(child.pid)) ok = false;
  child.pid = -1;
  return ok;
}

bool CaptureCommand(const std::vector<std::string>& words, std::string& output) {
  output.clear();
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  bool started = Spawn(words, actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (started) ReadAll(out[0], &output);
  close(out[0]);
  if (started && Wait(pid)) return true;
  output.clear();
  return false;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
