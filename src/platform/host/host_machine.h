#ifndef ZUNDREL_PLATFORM_HOST_HOST_MACHINE_H_
#define ZUNDREL_PLATFORM_HOST_HOST_MACHINE_H_

#include <string>

// The words after the program name as DOS would see its command tail:
// joined with single blanks.
std::string JoinArguments(int argc, char** argv);

// Restores the terminal on the signals that end the program, then lets
// each end it as it would; a printer command that ends early cannot kill
// the program mid-write.
void InstallSignalHandlers();

#endif  // ZUNDREL_PLATFORM_HOST_HOST_MACHINE_H_
