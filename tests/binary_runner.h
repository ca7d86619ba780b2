#ifndef ZUNDREL_TESTS_BINARY_RUNNER_H_
#define ZUNDREL_TESTS_BINARY_RUNNER_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

struct BinaryResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Starts `binary` (build/zundrel by default) in `dir` with the words given,
// standard input from /dev/null, standard output and error to `output_fd`
// (/dev/null when -1), PATH without lp and the extra environment settings.
// `in_child` runs in the new process just before the program starts.
pid_t StartZundrel(const std::string& dir, const std::vector<std::string>& args,
                   const Env& env = {}, const std::function<void()>& in_child = nullptr,
                   int output_fd = -1, const std::string& binary = ZUNDREL_BINARY);

// Runs it to the end and collects what it wrote.
BinaryResult RunZundrel(const std::string& dir, const std::vector<std::string>& args,
                        const Env& env = {}, const std::function<void()>& in_child = nullptr,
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

// Waits until `ready` holds, looking every millisecond; false when `limit`
// passes first. The limit is generous: a deadline, not a measure of speed.
bool WaitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds limit = std::chrono::minutes(2));

// A field of /proc/PID/FILE ("status", "io"), such as "SigCgt" or "rchar";
// empty when the process or the field is not there.
std::string ProcField(pid_t pid, const std::string& file, const std::string& field);

// Whether the process has a handler of its own for `sig` (SigCgt).
bool CatchesSignal(pid_t pid, int sig);

#endif  // ZUNDREL_TESTS_BINARY_RUNNER_H_
