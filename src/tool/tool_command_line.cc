#include "tool/tool_command_line.h"

#include "base/basic_number.h"
#include "base/run_error.h"
#include "tool/option_table.h"

namespace {

// The indentation word read by the DOS number rules; here a value that
// the DOS run would replace by 4, or that overflows, is refused.
int IndentWidthOf(const std::string& word) {
  int width = 0;
  try {
    width = RoundToInteger16(LeadingNumber(word));
  } catch (const RunError&) {
    throw ToolUsageError{"--indent: " + word + " is too large (at most 32767)"};
  }
  if (width < 1) throw ToolUsageError{"--indent: " + word + " is not a number of blanks from 1 to 32767"};
  return width;
}

LineEndChoice LineEndsOf(const std::string& word) {
  if (word == "keep") return LineEndChoice::kKeep;
  if (word == "crlf") return LineEndChoice::kCrLf;
  if (word == "lf") return LineEndChoice::kLf;
  throw ToolUsageError{"--line-endings: " + word + " is not keep, crlf or lf"};
}

}  // namespace

bool IsToolCommandLine(const std::vector<std::string>& words) {
  return !words.empty() && words[0].starts_with("-");
}

ToolOptions ParseToolCommandLine(const std::vector<std::string>& words) {
  ToolOptions options;
  bool check = false, diff = false, options_ended = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (options_ended || word == "-" || !word.starts_with("-")) {
      options.paths.push_back(word);
      continue;
    }
    // --name=value or --name value for the options that take a value.
    std::string name = word, value;
    bool has_value = false;
    if (size_t eq = word.find('='); eq != std::string::npos && word.starts_with("--")) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
      has_value = true;
    }
    const ToolOptionEntry* entry = FindToolOption(name);
    if (!entry) throw ToolUsageError{"unknown option " + name};
    name = entry->name;
    if (entry->argument.empty()) {
      if (has_value) throw ToolUsageError{name + " takes no value"};
    } else if (!has_value) {
      if (i + 1 >= words.size()) throw ToolUsageError{name + " needs a value"};
      value = words[++i];
    }
    if (name == "--") {
      options_ended = true;
    } else if (name == "--indent") {
      options.indent_width = IndentWidthOf(value);
      options.indent_given = true;
    } else if (name == "--line-endings") {
      options.line_ends = LineEndsOf(value);
      options.line_ends_given = true;
    } else if (name == "--keyword-case") {
      const std::optional<KeywordCase> keyword_case = KeywordCaseNamed(value);
      if (!keyword_case) throw ToolUsageError{"--keyword-case: " + value + " is not keep, upper, lower or camel"};
      options.keyword_case = *keyword_case;
      options.keyword_case_given = true;
    } else if (name == "--exclude") {
      if (value.empty()) throw ToolUsageError{"--exclude needs a pattern"};
      options.excludes.push_back(value);
    } else if (name == "--stdin-filename") {
      options.stdin_filename = value;
      if (options.stdin_filename.empty()) throw ToolUsageError{"--stdin-filename needs a path"};
    } else if (name == "--check") {
      check = true;
    } else if (name == "--diff") {
      diff = true;
    } else if (name == "--backup") {
      options.backup = true;
    } else if (name == "--quiet") {
      options.quiet = true;
    } else if (name == "--null") {
      options.null_separated = true;
    } else if (name == "--help") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--completions") {
      if (value != "bash" && value != "zsh" && value != "fish")
        throw ToolUsageError{"--completions: " + value + " is not bash, zsh or fish"};
      options.completions = value;
    } else if (name == "--lsp") {
      // zundrel --lsp alone (or with --stdio) never comes here: main runs
      // the server.
      throw ToolUsageError{"--lsp takes no other words: zundrel --lsp"};
    } else {
      throw ToolUsageError{"unknown option " + name};  // in the table, not read here yet
    }
  }
  if (options.help || options.version || !options.completions.empty()) return options;
  if (check && diff) throw ToolUsageError{"--check and --diff cannot be used together"};
  if (check) options.mode = ToolMode::kCheck;
  if (diff) options.mode = ToolMode::kDiff;
  if (options.backup && options.mode != ToolMode::kInPlace)
    throw ToolUsageError{"--backup is for formatting in place; --check and --diff write nothing"};
  if (options.paths.empty()) throw ToolUsageError{"no path given (use - for standard input)"};
  bool standard_input = false;
  for (const std::string& path : options.paths) standard_input |= path == "-";
  if (standard_input && options.paths.size() > 1)
    throw ToolUsageError{"- (standard input) cannot be given with other paths"};
  if (!options.stdin_filename.empty() && !standard_input)
    throw ToolUsageError{"--stdin-filename is for - (standard input)"};
  if (standard_input && options.backup)
    throw ToolUsageError{"--backup needs a file; standard input has none"};
  return options;
}
