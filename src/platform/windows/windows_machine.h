#ifndef ZUNDREL_PLATFORM_WINDOWS_WINDOWS_MACHINE_H_
#define ZUNDREL_PLATFORM_WINDOWS_WINDOWS_MACHINE_H_

#include <string>
#include <vector>

// The words after the program name as DOS would see its command tail:
// joined with single blanks.
std::string JoinWords(const std::vector<std::string>& words);

// The words after the program name on this process's command line, split
// as the C runtime splits them, in UTF-8.
std::vector<std::string> CommandLineWords();

// Runs the whole program on this machine's disk, console and printer and
// returns the exit status.
int RunOnWindows();

#endif  // ZUNDREL_PLATFORM_WINDOWS_WINDOWS_MACHINE_H_
