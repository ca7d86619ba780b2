#include <windows.h>

#include <atomic>
#include <iostream>
#include <stdexcept>

#include "host/windows/process_command_line.h"
#include "host/windows/wide_text.h"
#include "support/process_runner.h"

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The inherited environment with the launch's changes, as CreateProcessW
// takes it: "NAME=value" strings, each ended by a NUL, then one more NUL.
std::wstring EnvironmentBlock(const ProcessLaunch& launch) {
  std::wstring block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* p = inherited; p && *p; p += wcslen(p) + 1) {
    std::wstring setting = p;
    // Names starting with "=" are the drives' current folders.
    std::wstring name = setting.substr(0, setting.find(L'=', 1));
    bool changed = false;
    for (const auto& [n, v] : launch.env) changed = changed || SameName(WideFromUtf8(n), name);
    if (!changed) block += setting + L'\0';
  }
  if (inherited) FreeEnvironmentStringsW(inherited);
  for (const auto& [name, value] : launch.env)
    if (value) block += WideFromUtf8(name) + L"=" + WideFromUtf8(*value) + L'\0';
  block += L'\0';
  return block;
}

// Wine says so through ntdll.
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine the first process that uses the desktop starts a desktop
// process, which keeps that process's standard error: a pipe from a
// program under test would then never reach its end. Asked for here first,
// with standard error on NUL, the desktop holds nothing of ours; on
// Windows the call only returns the desktop's window.
void ConnectToDesktopQuietly() {
  static const bool connected = [] {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE null_output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, null_output);
    GetDesktopWindow();
    SetStdHandle(STD_ERROR_HANDLE, error);
    if (null_output != INVALID_HANDLE_VALUE) CloseHandle(null_output);
    return true;
  }();
  (void)connected;
}

// A file of its own in the temporary folder, removed when closed, that a
// child inherits as one of its standard streams, holding `contents`.
HANDLE ScratchFile(const std::string& contents, SECURITY_ATTRIBUTES* inherit) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"zun", 0, name) == 0)
    throw std::runtime_error("GetTempFileNameW");
  HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, inherit,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW for a scratch file");
  DWORD written = 0;
  if (!contents.empty() &&
      (!WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) ||
       written != contents.size()))
    throw std::runtime_error("WriteFile to a scratch file");
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return file;
}

std::string ContentsAndClose(HANDLE file) {
  std::string out;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(file);
  return out;
}

}  // namespace

ProcessResult RunProcess(const ProcessLaunch& launch) {
  ConnectToDesktopQuietly();
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) throw std::runtime_error("CreatePipe");
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = launch.input ? ScratchFile(*launch.input, &inherit)
                            : CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE error = launch.split_error ? ScratchFile("", &inherit) : write_end;

  std::vector<std::wstring> words{WideFromUtf8(launch.program)};
  for (const std::string& a : launch.args) words.push_back(WideFromUtf8(a));
  std::wstring line = BuildCommandLine(words);
  std::wstring environment = EnvironmentBlock(launch);
  std::wstring dir = WideFromUtf8(launch.dir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = write_end;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  auto start = [&] {
    return CreateProcessW(words[0].c_str(), line.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, environment.data(), dir.c_str(), &startup,
                          &process);
  };
  BOOL started = start();
  DWORD start_error = GetLastError();
  // Wine now and then fails to start a process at all, with this error of
  // its own: started once more, and said so, never more than once.
  if (!started && start_error == ERROR_INTERNAL_ERROR && UnderWine()) {
    static std::atomic<int> restarts{0};
    std::cerr << "process runner: Wine did not start " << launch.program << " (error "
              << start_error << "); started once more (" << ++restarts << " so far)" << std::endl;
    started = start();
    start_error = GetLastError();
  }
  CloseHandle(write_end);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!started) {
    if (launch.split_error) CloseHandle(error);
    CloseHandle(read_end);
    throw std::runtime_error("cannot start " + launch.program + ": error " +
                             std::to_string(start_error));
  }
  CloseHandle(process.hThread);
  ProcessResult result;
  char buffer[4096];
  DWORD got = 0;
  // Until every holder of the pipe's other end has closed it.
  while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
    result.output.append(buffer, got);
  CloseHandle(read_end);
  DWORD status = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &status)) {
    CloseHandle(process.hProcess);
    if (launch.split_error) CloseHandle(error);
    throw std::runtime_error("cannot wait for " + launch.program);
  }
  CloseHandle(process.hProcess);
  if (launch.split_error) result.error = ContentsAndClose(error);
  result.status = static_cast<int>(status);
  return result;
}
