// The POSIX-only parts of the test runner.
#include "support/binary_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
  std::string pattern = (fs::path(parent) / "zundrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp in " + parent);
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make read-only leftovers removable first.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto& entry : fs::recursive_directory_iterator(path, ignored))
    if (!entry.is_symlink(ignored))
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

namespace {

// Whatever the test has printed goes out once, before a child gets a copy
// of the buffers.
void FlushBeforeFork() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

}  // namespace

pid_t StartZundrel(const std::string& dir, const std::vector<std::string>& args, const Env& env,
                   const std::function<void()>& in_child, int output_fd,
                   const std::string& binary) {
  FlushBeforeFork();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid != 0) return pid;
  // The child: only system calls from here on, no buffered output.
  if (chdir(dir.c_str()) != 0) _exit(126);
  int null_in = open("/dev/null", O_RDONLY);
  int null_out = open("/dev/null", O_WRONLY);
  if (null_in < 0 || null_out < 0) _exit(126);
  int out = output_fd >= 0 ? output_fd : null_out;
  if (dup2(null_in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
  for (const auto& [name, value] : DefaultEnv(env)) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  if (in_child) in_child();
  std::vector<char*> argv;
  std::string program = binary;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const Env& env, const std::function<void()>& in_child,
                        const std::string& binary) {
  ProcessLaunch launch;
  launch.program = binary;
  launch.args = args;
  launch.dir = dir;
  launch.env = DefaultEnv(env);
  launch.in_child = in_child;
  ProcessResult r = RunProcess(launch);
  return {r.status, r.output};
}

ToolResult RunZundrelTool(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input, const std::function<void()>& in_child,
                          const std::string& binary) {
  ProcessLaunch launch;
  launch.program = binary;
  launch.args = args;
  launch.dir = dir;
  launch.env = DefaultEnv({});
  launch.input = input;
  launch.split_error = true;
  launch.in_child = in_child;
  ProcessResult r = RunProcess(launch);
  return {r.status, r.output, r.error};
}

std::optional<UserIds> LookUpUser(const std::string& name) {
  struct passwd* entry = getpwnam(name.c_str());
  if (!entry) return std::nullopt;
  return UserIds{entry->pw_uid, entry->pw_gid};
}

void BecomeUser(const UserIds& user) {
  if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(125);
}

bool UserCanEnter(const UserIds& user, const std::string& folder) {
  FlushBeforeFork();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    BecomeUser(user);
    _exit(access(folder.c_str(), R_OK | X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ProcField(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
    size_t start = line.find_first_not_of(" \t", field.size() + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "";
}

bool CatchesSignal(pid_t pid, int sig) {
  std::string mask = ProcField(pid, "status", "SigCgt");
  return !mask.empty() && (std::stoull(mask, nullptr, 16) >> (sig - 1) & 1) != 0;
}
