#ifndef ZUNDREL_HOST_POSIX_CHILD_PROCESS_H_
#define ZUNDREL_HOST_POSIX_CHILD_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

// A command started without a shell (found on PATH, each word one
// argument), its standard input a pipe from us; its standard output a
// pipe to us when asked for, else ours; its standard error ours.
struct ChildProcess {
  pid_t pid = -1;
  int input = -1;   // write end, or -1
  int output = -1;  // read end, or -1
};

// False when the command cannot be started.
bool StartChild(const std::vector<std::string>& words, bool capture_output,
                ChildProcess& child);

// Closes the input, reads the output to its end (into `output`, when not
// null) and waits for the command: true when it exited with status 0.
bool FinishChild(ChildProcess& child, std::string* output);

// Runs a command with input and error from /dev/null and returns what it
// printed; false, with `output` empty, when it fails.
bool CaptureCommand(const std::vector<std::string>& words, std::string& output);

// True when `program` is an executable file in one of PATH's directories.
bool OnPath(const std::string& program);

#endif  // ZUNDREL_HOST_POSIX_CHILD_PROCESS_H_
