#include "host/posix/git_ignored_files.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


#include "host/git_check_ignore.h"

extern char** environ;

namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  void Close(int end) {
    if (fd[end] >= 0) close(fd[end]);
    fd[end] = -1;
  }
};

// Writes `input` to the child and reads all it prints, together, so that
// neither waits on the other; false when a pipe fails.
bool Exchange(int to_child, int from_child, const std::string& input, std::string& output) {
  size_t sent = 0;
  bool writing = !input.empty();
  if (!writing) close(to_child);
  for (;;) {
    pollfd fds[2] = {{from_child, POLLIN, 0}, {writing ? to_child : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(to_child, input.data() + sent, input.size() - sent);
      if (n < 0 && errno != EINTR && errno != EAGAIN) writing = false;  // git ended early
      if (n > 0) sent += static_cast<size_t>(n);
      if (sent == input.size() || !writing) {
        writing = false;
        close(to_child);
      }
    }
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      char buffer[4096];
      ssize_t n = read(from_child, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.append(buffer, static_cast<size_t>(n));
    }
  }
  if (writing) close(to_child);
  return true;
}

// SIGPIPE held on this thread while it writes to git: a git that ends
// before it has read every name must not end the program. A SIGPIPE that
// came meanwhile is taken off again.
struct HeldBrokenPipe {
  sigset_t pipe_signal, before;
  HeldBrokenPipe() {
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  }
  ~HeldBrokenPipe() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&before, SIGPIPE)) {
      const timespec none{0, 0};
      sigtimedwait(&pipe_signal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
};

}  // namespace

std::optional<std::vector<bool>> GitIgnoredFiles::Ignored(const std::string& folder,
                                                          const std::vector<std::string>& names) {
  std::vector<bool> ignored(names.size(), false);
  if (names.empty()) return ignored;
  if (!MayBeInGitWorkTree(folder)) return std::nullopt;
  Pipe in, out;
  if (pipe2(in.fd, O_CLOEXEC) != 0 || pipe2(out.fd, O_CLOEXEC) != 0) return std::nullopt;
  // The child's end of the input must not be closed by our write end
  // being inherited: both are close-on-exec, dup2 clears that on 0 and 1.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  // "fatal: not a git repository" and the like are no news to the user.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A work tree's own configuration may name a command for git to run
  // when it reads the index (core.fsmonitor): a folder from elsewhere must
  // not start a program by being formatted.
  std::vector<std::string> words = {git_, "-c", "core.fsmonitor=false", "-C", folder.empty() ? "." : folder,
                                    "check-ignore", "--stdin", "-z"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  in.Close(0);
  out.Close(1);
  if (spawned != 0) return std::nullopt;  // no git here

  const std::string input = CheckIgnoreInput(names);
  std::string output;
  bool exchanged;
  {
    HeldBrokenPipe held;
    exchanged = Exchange(in.fd[1], out.fd[0], input, output);
  }
  in.fd[1] = -1;  // closed by Exchange
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 0: some are ignored, 1: none is; anything else (128: not a work tree,
  // a path in another repository) tells nothing.
  if (!exchanged || !WIFEXITED(status)) return std::nullopt;
  if (WEXITSTATUS(status) == 1) return ignored;
  if (WEXITSTATUS(status) != 0) return std::nullopt;
  return IgnoredNames(names, output);
}
