#ifndef ZUNDREL_PLATFORM_HOST_HOST_MACHINE_H_
#define ZUNDREL_PLATFORM_HOST_HOST_MACHINE_H_

#include <string>

// The words after the program name as DOS would see its command tail:
// joined with single blanks.
std::string JoinArguments(int argc, char** argv);

// Runs the whole program on this host's disk, terminal and printer and
// returns the exit status.
int RunOnHost(int argc, char** argv);

#endif  // ZUNDREL_PLATFORM_HOST_HOST_MACHINE_H_
