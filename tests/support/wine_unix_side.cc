#include "support/wine_unix_side.h"

#include <windows.h>

#include <random>

#include "host/windows/process_command_line.h"
#include "host/windows/wide_text.h"
#include "support/binary_runner.h"
#include "support/scratch_folder.h"

namespace {

// Wine's own conversion of a Windows path to the Unix one; "" without it.
std::string UnixPathOf(const std::string& path) {
  using UnixName = char*(CDECL*)(const WCHAR*);
  const auto unix_name = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unix_name) return "";
  std::wstring wide = WideFromUtf8(path);
  for (wchar_t& c : wide) c = c == L'/' ? L'\\' : c;
  char* name = unix_name(wide.c_str());
  if (!name) return "";
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// The Unix path of a file in a folder Win32 can reach, the name as given.
std::string UnixPathInFolder(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string folder = UnixPathOf(path.substr(0, slash));
  return folder.empty() ? "" : folder + "/" + path.substr(slash + 1);
}

std::string FreshName(const std::string& beside) {
  std::random_device seed;
  return beside.substr(0, beside.find_last_of("\\/") + 1) + "unix-side-" + std::to_string(seed()) + ".tmp";
}

// A word for sh, as it is.
std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool RunUnixCommand(const std::string& command) {
  // Wine starts a Unix program without a process to wait for: the command
  // says it is done by a file it moves into place, and its status in it.
  wchar_t temp[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, temp) == 0) return false;
  const std::string status_file = FreshName(Utf8FromWide(temp) + "status");
  const std::string status_unix = UnixPathInFolder(status_file);
  if (status_unix.empty()) return false;
  const std::string script = command + "; echo $? >" + ShellQuoted(status_unix + ".part") + " && mv -f " +
                             ShellQuoted(status_unix + ".part") + " " + ShellQuoted(status_unix);
  std::wstring line = BuildCommandLine({L"/bin/sh", L"-c", WideFromUtf8(script)});
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::wstring wide_status = WideFromUtf8(status_file);
  if (!WaitUntil([&] { return GetFileAttributesW(wide_status.c_str()) != INVALID_FILE_ATTRIBUTES; }))
    return false;
  const std::string status = ReadWholeFile(status_file);
  DeleteFileW(wide_status.c_str());
  return status == "0\n";
}

bool WriteThroughUnixSide(const std::string& path, const std::string& text) {
  const std::string target = UnixPathInFolder(path);
  const std::string made = FreshName(path);
  HANDLE file = CreateFileW(WideFromUtf8(made).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  CloseHandle(file);
  const std::string from = UnixPathOf(made);
  if (!ok || target.empty() || from.empty()) return false;
  return RunUnixCommand("mv -f -- " + ShellQuoted(from) + " " + ShellQuoted(target));
}

std::string ReadThroughUnixSide(const std::string& path) {
  const std::string source = UnixPathInFolder(path);
  const std::string copy = FreshName(path);
  const std::string to = UnixPathInFolder(copy);
  if (source.empty() || to.empty()) return "";
  if (!RunUnixCommand("cp -- " + ShellQuoted(source) + " " + ShellQuoted(to)))
    return "";
  std::string bytes = ReadWholeFile(copy);
  DeleteFileW(WideFromUtf8(copy).c_str());
  return bytes;
}

bool RemoveThroughUnixSide(const std::string& path) {
  const std::string folder = UnixPathOf(path);
  return !folder.empty() && RunUnixCommand("rm -rf -- " + ShellQuoted(folder));
}
