#include "host/posix/host_date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::string HostDate() {
  std::time_t now = std::time(nullptr);
  struct tm parts {};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long seconds = epoch ? std::strtoll(epoch, &end, 10) : 0;
  if (epoch && *epoch && end && *end == '\0') {
    std::time_t fixed = static_cast<std::time_t>(seconds);
    gmtime_r(&fixed, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", parts.tm_mon + 1,
                parts.tm_mday, parts.tm_year + 1900);
  return text;
}
