#include "host/windows/windows_project_settings.h"

#include <windows.h>

#include <vector>

#include "host/windows/wide_text.h"

std::string WindowsFullPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::vector<wchar_t> buffer(size + 1);
  size = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (size == 0 || size >= buffer.size()) return path;
  std::string full = Utf8FromWide(std::wstring(buffer.data(), size));
  for (char& c : full)
    if (c == '\\') c = '/';
  return full;
}

WindowsProjectSettings::WindowsProjectSettings(FileSystem& files) : reader_(files, WindowsFullPath) {}
