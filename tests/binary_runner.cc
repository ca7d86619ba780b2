#include "binary_runner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zundrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make read-only leftovers removable first.
  for (auto& entry : fs::recursive_directory_iterator(path, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path, ignored);
}

void TempDir::Write(const std::string& name, const std::string& data) const {
  fs::path target = fs::path(path) / name;
  fs::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary) << data;
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string TempDir::Read(const std::string& name) const {
  return ReadFile((fs::path(path) / name).string());
}

bool TempDir::Exists(const std::string& name) const {
  return fs::exists(fs::symlink_status(fs::path(path) / name));
}

std::vector<std::string> TempDir::List(const std::string& sub) const {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(fs::path(path) / sub))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env,
                        const std::function<void()>& in_child) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    unsetenv("ZUNDREL_PRINTER");
    setenv("PATH", "/nonexistent", 1);  // no lp: no printer unless set
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (in_child) in_child();
    std::vector<char*> argv;
    std::string binary = ZUNDREL_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  BinaryResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
