#ifndef ZUNDREL_TOOL_TOOL_COMMAND_LINE_H_
#define ZUNDREL_TOOL_TOOL_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "base/keyword_case_choice.h"
#include "settings/line_ends.h"

// The command line of tool mode, for scripts, editors and hooks:
//   zundrel [--indent N] [--check | --diff] [--backup]
//           [--line-endings keep|crlf|lf] [--keyword-case keep|upper|lower|camel]
//           [--quiet] [--] PATH...
//   zundrel [--indent N] [--line-endings ...] [--stdin-filename PATH] -
//   zundrel --help | --version

enum class ToolMode { kInPlace, kCheck, kDiff };

struct ToolOptions {
  int indent_width = 4;
  bool indent_given = false;  // --indent, over the project's settings
  ToolMode mode = ToolMode::kInPlace;
  bool backup = false;
  bool quiet = false;
  // -z, --null: the paths --check lists each end with a NUL.
  bool null_separated = false;
  bool help = false;
  bool version = false;
  std::string completions;  // --completions SHELL: print that shell's script
  LineEndChoice line_ends = LineEndChoice::kKeep;
  bool line_ends_given = false;  // --line-endings, over the project's settings
  KeywordCase keyword_case = KeywordCase::kKeep;
  bool keyword_case_given = false;  // --keyword-case, over the project's settings
  // The file standard input stands for: its settings, its name in messages.
  std::string stdin_filename;
  // --exclude: what folder walks pass over, beside what git ignores.
  std::vector<std::string> excludes;
  std::vector<std::string> paths;  // "-" alone: standard input
};

// A command line that cannot be run; `message` says why.
struct ToolUsageError {
  std::string message;
};

// True when the words after the program name are a tool-mode command
// line: the first begins with "-" ("--check", "-h", "-"). Every other
// command line is the DOS one, whose words never begin so.
bool IsToolCommandLine(const std::vector<std::string>& words);

// The options are those of the option table, "--name value" or
// "--name=value" for one that takes a value. Throws ToolUsageError.
ToolOptions ParseToolCommandLine(const std::vector<std::string>& words);

#endif  // ZUNDREL_TOOL_TOOL_COMMAND_LINE_H_
