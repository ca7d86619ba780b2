#ifndef ZUNDREL_TOOL_TOOL_MESSAGES_H_
#define ZUNDREL_TOOL_TOOL_MESSAGES_H_

#include <string>

#include "host/host_error.h"

// The message tool mode gives for a host failure: the host's reason, in
// the words of today's tools ("no such file or directory").
inline std::string HostErrorMessage(const HostError& error) { return ReasonOf(error); }

#endif  // ZUNDREL_TOOL_TOOL_MESSAGES_H_
