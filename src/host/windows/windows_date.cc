#include "host/windows/windows_date.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// 1601-01-01, where FILETIME counts from, to 1970-01-01, in seconds.
constexpr long long kEpochOffset = 11644473600LL;
constexpr long long kTicksPerSecond = 10000000LL;

bool FixedDate(SYSTEMTIME& date) {
  char text[32];
  DWORD length = GetEnvironmentVariableA("SOURCE_DATE_EPOCH", text, sizeof text);
  if (length == 0 || length >= sizeof text) return false;
  char* end = nullptr;
  long long seconds = std::strtoll(text, &end, 10);
  if (!end || *end != '\0' || seconds < -kEpochOffset) return false;
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<unsigned long long>(seconds + kEpochOffset) *
                   static_cast<unsigned long long>(kTicksPerSecond);
  FILETIME time{ticks.LowPart, ticks.HighPart};
  return FileTimeToSystemTime(&time, &date) != 0;
}

}  // namespace

std::string WindowsDate() {
  SYSTEMTIME date{};
  if (!FixedDate(date)) GetLocalTime(&date);
  char text[32];
  std::snprintf(text, sizeof text, "%02u-%02u-%04u", static_cast<unsigned>(date.wMonth),
                static_cast<unsigned>(date.wDay), static_cast<unsigned>(date.wYear));
  return text;
}
