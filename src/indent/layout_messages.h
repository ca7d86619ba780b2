#ifndef ZUNDREL_INDENT_LAYOUT_MESSAGES_H_
#define ZUNDREL_INDENT_LAYOUT_MESSAGES_H_

#include <string>

#include "indent/format_error.h"
#include "indent/line_layout.h"

// The words in which the front doors that report rather than mark (tool
// mode, the language server) tell what the layout found.

// A nesting break: "nesting error: ...".
std::string NestingMessage(const NestingBreak& at);

// A line that cannot be laid out.
std::string FormatErrorMessage(const FormatError& error);

// A line that is too long to be read as a line at all.
inline constexpr const char* kLineTooLongMessage = "line longer than 32767 characters";

#endif  // ZUNDREL_INDENT_LAYOUT_MESSAGES_H_
