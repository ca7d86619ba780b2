#include "host/windows/windows_git_ignored_files.h"

#include <windows.h>

#include <thread>

#include "host/git_check_ignore.h"
#include "host/windows/environment.h"
#include "host/windows/process_command_line.h"
#include "host/windows/wide_text.h"

namespace {

// git.exe in a folder of PATH; never the current folder, never a batch file.
std::wstring FindGit() {
  const std::wstring path = EnvironmentValue(L"PATH").value_or(std::wstring());
  if (path.empty()) return std::wstring();
  std::wstring found(MAX_PATH, L'\0');
  DWORD length = SearchPathW(path.c_str(), L"git.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
  if (length >= found.size()) {
    found.assign(length, L'\0');
    length = SearchPathW(path.c_str(), L"git.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
  }
  if (length == 0 || length >= found.size()) return std::wstring();
  found.resize(length);
  return found;
}

struct OwnedHandle {
  HANDLE handle = nullptr;
  ~OwnedHandle() { Close(); }
  void Close() {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
  }
};

}  // namespace

std::optional<std::vector<bool>> WindowsGitIgnoredFiles::Ignored(const std::string& folder,
                                                                 const std::vector<std::string>& names) {
  std::vector<bool> ignored(names.size(), false);
  if (names.empty()) return ignored;
  if (!MayBeInGitWorkTree(folder)) return std::nullopt;
  const std::wstring git = FindGit();
  if (git.empty()) return std::nullopt;  // no git here
  // A work tree's own configuration may name a command for git to run
  // when it reads the index (core.fsmonitor): not for us.
  std::wstring line = BuildCommandLine({git, L"-c", L"core.fsmonitor=false", L"-C",
                                        WideFromUtf8(folder.empty() ? "." : folder), L"check-ignore", L"--stdin", L"-z"});

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle in_read, in_write, out_read, out_write, null_error;
  if (!CreatePipe(&in_read.handle, &in_write.handle, &inherit, 0)) return std::nullopt;
  if (!CreatePipe(&out_read.handle, &out_write.handle, &inherit, 0)) return std::nullopt;
  SetHandleInformation(in_write.handle, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read.handle, HANDLE_FLAG_INHERIT, 0);
  null_error.handle = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read.handle;
  startup.hStdOutput = out_write.handle;
  startup.hStdError = null_error.handle == INVALID_HANDLE_VALUE ? nullptr : null_error.handle;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(git.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  in_read.Close();
  out_write.Close();
  null_error.Close();
  if (!started) return std::nullopt;
  CloseHandle(process.hThread);
  OwnedHandle child{process.hProcess};

  const std::string input = CheckIgnoreInput(names);
  // Written on a thread of its own while this one reads, so that neither
  // end waits on the other.
  HANDLE to_child = in_write.handle;
  in_write.handle = nullptr;
  std::thread writer([to_child, &input] {
    size_t sent = 0;
    while (sent < input.size()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(input.size() - sent, 1u << 16));
      if (!WriteFile(to_child, input.data() + sent, chunk, &written, nullptr) || written == 0) break;
      sent += written;
    }
    CloseHandle(to_child);
  });
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(out_read.handle, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  writer.join();
  WaitForSingleObject(child.handle, INFINITE);
  DWORD status = 1;
  if (!GetExitCodeProcess(child.handle, &status)) return std::nullopt;
  if (status == 1) return ignored;  // none is
  if (status != 0) return std::nullopt;
  return IgnoredNames(names, output);
}
