#ifndef ZUNDREL_TOOL_TOOL_MESSAGES_H_
#define ZUNDREL_TOOL_TOOL_MESSAGES_H_

#include <string>

#include "host/host_error.h"

// The message tool mode gives for a host failure: the host's reason, in
// the words of today's tools ("no such file or directory").
inline std::string HostErrorMessage(const HostError& error) { return ReasonOf(error); }

// A text with NUL bytes: no program text (QuickBASIC's fast-load files are
// binary), refused and left as it was.
inline constexpr const char* kNotText = "not a text file (NUL bytes); left as it was";

#endif  // ZUNDREL_TOOL_TOOL_MESSAGES_H_
