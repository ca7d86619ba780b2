#ifndef ZUNDREL_TOOL_TOOL_HELP_H_
#define ZUNDREL_TOOL_TOOL_HELP_H_

// The text of --help: both command lines, the options, the exit statuses.
extern const char* const kToolHelpText;

// "zundrel VERSION" and a line end: the text of --version.
const char* ToolVersionText();

#endif  // ZUNDREL_TOOL_TOOL_HELP_H_
