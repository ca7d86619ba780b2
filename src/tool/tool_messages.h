#ifndef ZUNDREL_TOOL_TOOL_MESSAGES_H_
#define ZUNDREL_TOOL_TOOL_MESSAGES_H_

#include <string>

#include "base/run_error.h"

// The message tool mode gives for a host failure, by its run error number,
// in the words of today's tools ("no such file or directory").
std::string HostErrorMessage(int run_error);
// The same for a failure as thrown: a file another program holds is "in
// use by another program".
std::string HostErrorMessage(const RunError& error);

#endif  // ZUNDREL_TOOL_TOOL_MESSAGES_H_
