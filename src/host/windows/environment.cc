#include "host/windows/environment.h"

#include <windows.h>

std::optional<std::wstring> EnvironmentValue(const wchar_t* name) {
  std::wstring value(64, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.assign(length, L'\0');  // too small: `length` counts the NUL
  }
  return std::nullopt;
}
