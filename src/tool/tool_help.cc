#include "tool/tool_help.h"

#include <algorithm>

#include "base/program_version.h"
#include "tool/option_docs.h"
#include "tool/option_table.h"

namespace {

const char* const kDescription =
    "Re-indents QuickBasic programs. The first three forms are tool mode, for\n"
    "scripts, editors and hooks: a command line whose first word begins with -\n"
    "is one. zundrel --lsp is a language server (LSP) that an editor starts:\n"
    "it formats the editor's buffers and shows their nesting errors, and\n"
    "writes no file. The last is the DOS run with its screens, its NAME.BAK\n"
    "backup and its printed listing (zundrel /H shows its help).\n"
    "\n"
    "PATH is a file, formatted whatever its name, or a folder, searched for\n"
    "files ending in .bas, .bi or .bm in any letter case; a walk passes over\n"
    "folders starting with ., symbolic links inside it, what git ignores and\n"
    "what --exclude names.\n"
    "\n"
    "Options:\n";

const char* const kAfterOptions =
    "\n"
    "An option's value may also follow it after =, as in --indent=2.\n"
    "\n"
    "Without --check or --diff each file is formatted in place; a file that\n"
    "would not change is not written. Nesting errors are reported as\n"
    "PATH:LINE: nesting error: ... (they do not change the exit status) and\n"
    "no marker line is written.\n"
    "\n"
    "Each file's .editorconfig gives its indent_size, end_of_line and\n"
    "zundrel_keyword_case where the command line gives no --indent,\n"
    "--line-endings or --keyword-case. The lines from a comment line\n"
    "' zundrel: off to one ' zundrel: on are written as they were.\n";

// "Usage: zundrel " and each form after it, its groups (a word, or what a
// pair of brackets holds) wrapped within 80 columns under the first.
std::string SynopsisText() {
  const std::string lead = "Usage: zundrel ";
  const std::string indent(lead.size(), ' ');
  std::string text;
  bool first = true;
  for (std::string_view form : SynopsisForms()) {
    std::string line = first ? lead : "       zundrel ";
    first = false;
    size_t column = line.size();
    text += line;
    bool line_empty = true;
    for (const std::string& group : SynopsisGroups(form)) {
      if (!line_empty && column + 1 + group.size() > 80) {
        text += "\n" + indent;
        column = indent.size();
        line_empty = true;
      }
      if (!line_empty) {
        text += ' ';
        ++column;
      }
      text += group;
      column += group.size();
      line_empty = false;
    }
    text += '\n';
  }
  text += '\n';
  return text;
}

std::string OptionWords(const ToolOptionEntry& entry) {
  std::string words;
  if (!entry.short_name.empty()) {
    words += entry.short_name;
    words += ", ";
  }
  words += entry.name;
  if (!entry.argument.empty()) {
    words += ' ';
    words += entry.argument;
  }
  return words;
}

// Two blanks, the words padded to a column wide enough for all of them,
// the description.
template <typename Entry, typename WordsOf>
std::string Listed(std::span<const Entry> entries, WordsOf words_of) {
  size_t width = 0;
  for (const Entry& entry : entries) width = std::max(width, words_of(entry).size());
  std::string text;
  for (const Entry& entry : entries) {
    std::string words = words_of(entry);
    text += "  ";
    text += words;
    text += std::string(width + 2 - words.size(), ' ');
    text += entry.description;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string ToolHelpText() {
  std::string text = SynopsisText();
  text += kDescription;
  text += Listed(ToolOptionTable(), OptionWords);
  text += kAfterOptions;
  text += "\nEnvironment (read by the DOS run for /P; tool mode and --lsp read none):\n";
  text += Listed(SettingTable(), [](const SettingEntry& entry) { return std::string(entry.name); });
  const auto status_of = [](const ExitStatusEntry& entry) { return std::to_string(entry.status); };
  text += "\nExit status of tool mode:\n";
  text += Listed(ToolExitStatusTable(), status_of);
  text += "\nExit status of the DOS run:\n";
  text += Listed(DosExitStatusTable(), status_of);
  text += "\nExit status of the language server (--lsp):\n";
  text += Listed(LspExitStatusTable(), status_of);
  return text;
}

std::string ToolVersionText() {
  std::string text = "zundrel ";
  text += kProgramVersion;
  text += " (DOS screens of version ";
  text += kDosScreensVersion;
  text += ")\n";
  return text;
}
