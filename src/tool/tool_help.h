#ifndef ZUNDREL_TOOL_TOOL_HELP_H_
#define ZUNDREL_TOOL_TOOL_HELP_H_

#include <string>

// The text of --help: both command lines, then the options, the
// environment settings and the exit statuses from the option table.
std::string ToolHelpText();

// The text of --version: the program's version and that of the DOS
// program whose screens the DOS run shows, and a line end.
std::string ToolVersionText();

#endif  // ZUNDREL_TOOL_TOOL_HELP_H_
