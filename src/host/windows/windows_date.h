#ifndef ZUNDREL_HOST_WINDOWS_WINDOWS_DATE_H_
#define ZUNDREL_HOST_WINDOWS_WINDOWS_DATE_H_

#include <string>

// Today's local date as "MM-DD-YYYY"; the UTC date of SOURCE_DATE_EPOCH
// (seconds since 1970) when that is set to a number.
std::string WindowsDate();

#endif  // ZUNDREL_HOST_WINDOWS_WINDOWS_DATE_H_
