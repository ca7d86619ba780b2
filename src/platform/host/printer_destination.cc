/*
 * Carries printer bytes to a file, a device or the standard input of a child process. The target
 * is settled once, by the constructor's setting or by LookUp on first use. Send opens it through
 * Start when no job is open, and Finish closes it and waits for the child. Both kinds of target
 * end in one descriptor, fd_, so Send need not tell them apart.
 */
#include "platform/host/printer_destination.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/write_all.h"
#include "platform/run_error.h"

extern char** environ;

namespace {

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

// Runs a command and returns what it printed; empty when it fails.
std::string Capture(const std::vector<std::string>& words) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go first, or the read loop would never see the end of
  // the output.
  close(pipe_fds[1]);
  std::string output;
  if (rc == 0) {
    char buffer[512];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
      output.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    // A command that fails may still have printed something, so its partial answer is discarded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output.clear();
  }
  close(pipe_fds[0]);
  return output;
}

// The words of a printer command, split at blanks.
std::vector<std::string> SplitCommand(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // Runs of blanks make no empty words, and quotes do not group: "a  'b c'" gives a, 'b and c'.
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

PrinterDestination::PrinterDestination(const char* setting) {
  if (setting && *setting) {
    std::string value = setting;
    if (value[0] == '|')
      command_ = SplitCommand(value.substr(1));
    else
      path_ = value;
    // Set even for a lone "|", which leaves path and command empty: Present is then false and no
    // default is sought.
    looked_up_ = true;
  }
}

void PrinterDestination::LookUp() {
  // Asking the print system costs a process; most runs never print.
  if (looked_up_) return;
  looked_up_ = true;
  if (OnPath("lp") && OnPath("lpstat") &&
      Capture({"lpstat", "-d"}).find("destination:") != std::string::npos) {
    // Raw, so that the queue receives the printer stream's own bytes.
    command_ = {"lp", "-s", "-o", "raw"};
    return;
  }
  if (access("/dev/lp0", W_OK) == 0) path_ = "/dev/lp0";
}

PrinterDestination::~PrinterDestination() {
  // Finish can throw, and an exception leaving a destructor would end the program.
  try {
    Finish();
  } catch (...) {
  }
}

bool PrinterDestination::Present() {
  LookUp();
  return !path_.empty() || !command_.empty();
}

void PrinterDestination::Start() {
  LookUp();
  if (!path_.empty()) {
    fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throw RunError{kDeviceFault};
    return;
  }
  if (command_.empty()) throw RunError{kDeviceUnavailable};
  int pipe_fds[2];
  // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
  // open and never see it end.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw RunError{kDeviceFault};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  std::vector<char*> argv;
  for (const std::string& w : command_) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  int rc = posix_spawnp(&child_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (rc != 0) {
    close(pipe_fds[1]);
    // A failed spawn leaves the process id unspecified, and Finish waits on any positive value.
    child_ = -1;
    throw RunError{kDeviceFault};
  }
  fd_ = pipe_fds[1];
}

void PrinterDestination::Send(const std::string& bytes) {
  if (failed_) throw RunError{kDeviceFault};
  if (fd_ < 0) Start();
  if (int error = WriteAll(fd_, bytes.data(), bytes.size())) {
    // Later sends are refused until Finish reports the failure and clears the flag.
    failed_ = true;
    throw RunError{error == ENOSPC ? kOutOfPaper : kDeviceFault};
  }
}

void PrinterDestination::Finish() {
  bool ok = !failed_;
  if (fd_ >= 0) {
    // Closing comes before the wait: a child reading to the end of its input exits only once the
    // pipe is closed.
    if (close(fd_) != 0) ok = false;
    fd_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  if (!ok) {
    failed_ = false;
    throw RunError{kDeviceFault};
  }
}
