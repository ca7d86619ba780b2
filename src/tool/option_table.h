#ifndef ZUNDREL_TOOL_OPTION_TABLE_H_
#define ZUNDREL_TOOL_OPTION_TABLE_H_

#include <span>
#include <string_view>

// What the command lines offer, written down once: tool mode's options
// with their arguments, the environment settings, tool mode's exit
// statuses. --help is printed from these tables and the command line is
// read by them; a test holds the man page and the README to the same
// lists. An option added to the program is added here.

struct ToolOptionEntry {
  std::string_view name;         // "--indent"; "--" and "-" are here too
  std::string_view short_name;   // "-h", or empty
  std::string_view argument;     // "N"; empty for an option without a value
  std::string_view description;  // one line of --help
  std::string_view choices = {};  // the values it takes, blank-separated, where they are a list
};

struct SettingEntry {
  std::string_view name;  // an environment variable
  std::string_view description;
};

struct ExitStatusEntry {
  int status;
  std::string_view description;
};

std::span<const ToolOptionEntry> ToolOptionTable();
std::span<const SettingEntry> SettingTable();
std::span<const ExitStatusEntry> ToolExitStatusTable();
// The DOS run's and the language server's, for --help.
std::span<const ExitStatusEntry> DosExitStatusTable();
std::span<const ExitStatusEntry> LspExitStatusTable();

// The entry whose name or short name is `word`; null when there is none.
const ToolOptionEntry* FindToolOption(std::string_view word);

#endif  // ZUNDREL_TOOL_OPTION_TABLE_H_
