#ifndef ZUNDREL_TOOL_OPTION_TABLE_H_
#define ZUNDREL_TOOL_OPTION_TABLE_H_

#include <span>
#include <string_view>

// What the command lines offer, written down once: the forms of the
// command lines, tool mode's options with their arguments, the environment
// settings, the exit statuses. --help is printed from these tables, the
// command line is read by them, the shell completions are made from them,
// and the man page's SYNOPSIS and OPTIONS and the README's synopsis and
// option table are made from them (scripts/update-docs.sh; a test holds
// the documents to what they make). An option added to the program is
// added here.

// The version the DOS run's usage screen and listing pages show.
inline constexpr std::string_view kDosScreensVersion = "2.0";

struct ToolOptionEntry {
  std::string_view name;         // "--indent"; "--" and "-" are here too
  std::string_view short_name;   // "-h", or empty
  std::string_view argument;     // "N"; empty for an option without a value
  std::string_view choices;      // the values it takes, blank-separated, where they are a list
  std::string_view description;  // one line of --help
  // The man page's and the README's paragraph: sentences in which `code`
  // stands in backquotes and *an argument* between stars; {version} is the
  // program's version and {dos_version} that of the DOS screens.
  std::string_view manual;
};

// The command lines after "zundrel", in the order --help shows them: words
// as typed, [optional], a | b, repeated..., and *an argument* between
// stars.
std::span<const std::string_view> SynopsisForms();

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
