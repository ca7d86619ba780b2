#ifndef ZUNDREL_TOOL_TOOL_MESSAGES_H_
#define ZUNDREL_TOOL_TOOL_MESSAGES_H_

#include <string>

// The message tool mode gives for a host failure, by its run error number,
// in the words of today's tools ("no such file or directory").
std::string HostErrorMessage(int run_error);

// A text with NUL bytes: no program text (QuickBASIC's fast-load files are
// binary), refused and left as it was.
inline constexpr const char* kNotText = "not a text file (NUL bytes); left as it was";

#endif  // ZUNDREL_TOOL_TOOL_MESSAGES_H_
