#ifndef ZUNDREL_TESTS_SUPPORT_BINARY_RUNNER_H_
#define ZUNDREL_TESTS_SUPPORT_BINARY_RUNNER_H_

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/process_runner.h"

// The real program (build/zundrel, or zundrel.exe under Wine) through the
// process runner: in `dir`, with the words given, standard input from the
// null device, no ZUNDREL_PRINTER, on POSIX a PATH without lp (no printer
// unless set), then the extra environment settings.
// The settings every run gets, with `env` applied over them.
Env DefaultEnv(const Env& env);

struct BinaryResult {
  int status = -1;
  std::string output;  // standard output and standard error
};
BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const Env& env = {});

// The same for tool mode: `input` as standard input, and standard output
// and error kept apart.
struct ToolResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};
ToolResult RunZundrelTool(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input = "", const Env& env = {});

// Waits until `ready` holds, looking every millisecond; false when `limit`
// passes first. The limit is generous: a deadline, not a measure of speed.
bool WaitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds limit = std::chrono::minutes(2));

#ifdef _WIN32
#include "support/scratch_folder.h"

// The end-to-end cases' folder and file reading on Windows: the portable
// ones, so that the cases written for both hosts read the same.
using TempDir = ScratchFolder;
inline std::string ReadFile(const std::string& path) { return ReadWholeFile(path); }
#else
#include <sys/types.h>

// A fresh folder under the system's temporary folder (TMPDIR), or under
// `parent`, removed with its contents at the end of the test.
struct TempDir {
  TempDir();
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;

  void Write(const std::string& name, const std::string& data) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names in the folder, sorted.
  std::vector<std::string> List(const std::string& sub = "") const;
};

// Starts `binary` as RunZundrel does, without waiting, with standard output
// and error to `output_fd` (/dev/null when -1). `in_child` runs in the new
// process just before the program starts.
pid_t StartZundrel(const std::string& dir, const std::vector<std::string>& args,
                   const Env& env = {}, const std::function<void()>& in_child = nullptr,
                   int output_fd = -1, const std::string& binary = ZUNDREL_BINARY);

// RunZundrel and RunZundrelTool with `in_child` run in the new process
// just before the program starts, and another binary.
BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const Env& env, const std::function<void()>& in_child,
                        const std::string& binary = ZUNDREL_BINARY);
ToolResult RunZundrelTool(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input, const std::function<void()>& in_child,
                          const std::string& binary = ZUNDREL_BINARY);

std::string ReadFile(const std::string& path);

// Another user of the machine: its own ids, looked up by name.
struct UserIds {
  uid_t uid;
  gid_t gid;
};
std::optional<UserIds> LookUpUser(const std::string& name);
// In a child process: becomes `user`, with its uid and gid and no other
// groups; ends the process with status 125 when it cannot.
void BecomeUser(const UserIds& user);
// Whether `user` can enter and read the folder (tried as that user).
bool UserCanEnter(const UserIds& user, const std::string& folder);

// A field of /proc/PID/FILE ("status", "io"), such as "SigCgt" or "rchar";
// empty when the process or the field is not there.
std::string ProcField(pid_t pid, const std::string& file, const std::string& field);

// Whether the process has a handler of its own for `sig` (SigCgt).
bool CatchesSignal(pid_t pid, int sig);
#endif  // _WIN32

#endif  // ZUNDREL_TESTS_SUPPORT_BINARY_RUNNER_H_
