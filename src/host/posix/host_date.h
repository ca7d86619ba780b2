#ifndef ZUNDREL_HOST_POSIX_HOST_DATE_H_
#define ZUNDREL_HOST_POSIX_HOST_DATE_H_

#include <string>

// Today as "MM-DD-YYYY": the local date, or the date of SOURCE_DATE_EPOCH
// (seconds since 1970, UTC) when that is set, for reproducible printouts.
std::string HostDate();

#endif  // ZUNDREL_HOST_POSIX_HOST_DATE_H_
