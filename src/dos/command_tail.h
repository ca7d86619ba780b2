#ifndef ZUNDREL_DOS_COMMAND_TAIL_H_
#define ZUNDREL_DOS_COMMAND_TAIL_H_

#include <string>
#include <vector>

// The words after the program name as DOS would see its command tail:
// joined with single blanks.
std::string JoinArguments(const std::vector<std::string>& words);

#endif  // ZUNDREL_DOS_COMMAND_TAIL_H_
