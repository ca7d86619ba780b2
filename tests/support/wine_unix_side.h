#ifndef ZUNDREL_TESTS_SUPPORT_WINE_UNIX_SIDE_H_
#define ZUNDREL_TESTS_SUPPORT_WINE_UNIX_SIDE_H_

// Under Wine, the disk below is a Unix one, where names Win32 cannot make
// can be made: two names one apart from letter case in one folder (as
// Windows' case-sensitive folders and network shares hold them), or a
// file named as a device ("aux.bas"). These helpers reach that side
// through the Unix programs Wine can start.
#include <string>

// Whether the tests run under Wine.
bool UnderWine();

// Runs a command of the Unix shell under Wine and waits until it is done;
// false when it cannot be started or does not end with status 0.
bool RunUnixCommand(const std::string& command);

// Writes `text` as the file `path` (a Windows path) through the Unix side,
// whatever other names the folder holds; false where that fails.
bool WriteThroughUnixSide(const std::string& path, const std::string& text);

// The bytes of the file `path` read through the Unix side (a device's name
// too, which Win32 would open as the device); empty when it is missing.
std::string ReadThroughUnixSide(const std::string& path);

// Removes the folder `path` and all in it through the Unix side.
bool RemoveThroughUnixSide(const std::string& path);

#endif  // ZUNDREL_TESTS_SUPPORT_WINE_UNIX_SIDE_H_
