#include "host/windows/windows_std_streams.h"

#include <windows.h>

#include <algorithm>

#include "base/run_error.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_file_system.h"

namespace {

// 0, or the Win32 error of the first write that failed.
DWORD WriteAllTo(DWORD which, std::string_view bytes) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = WideFromUtf8(std::string(bytes));
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
               ? 0
               : GetLastError();
  }
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

std::string WindowsStdStreams::ReadAllInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string bytes;
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return bytes;
  char block[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(input, block, sizeof block, &got, nullptr)) {
      const DWORD error = GetLastError();
      // The writer of a pipe closed its end: the end of the input.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return bytes;
      throw HostErrorForWin32(error, "read", "standard input");
    }
    if (got == 0) return bytes;
    bytes.append(block, got);
  }
}

size_t WindowsStdStreams::ReadInput(char* buffer, size_t size) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
  if (!ReadFile(input, buffer, chunk, &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    throw HostErrorForWin32(error, "read", "standard input");
  }
  return got;
}

bool WindowsStdStreams::InputWaiting() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return true;  // reads end at once
  switch (GetFileType(input)) {
    case FILE_TYPE_DISK:
      return true;
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A pipe whose writer is gone ends at once too.
      if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;
      return available > 0;
    }
    default:
      return false;
  }
}

void WindowsStdStreams::WriteOutput(std::string_view bytes) {
  if (DWORD error = WriteAllTo(STD_OUTPUT_HANDLE, bytes)) throw HostErrorForWin32(error, "write", "standard output");
}

void WindowsStdStreams::WriteError(std::string_view bytes) { WriteAllTo(STD_ERROR_HANDLE, bytes); }
