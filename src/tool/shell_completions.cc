#include "tool/shell_completions.h"

#include "tool/option_table.h"

namespace {

// The words of the table a shell offers as options: "--" and "-" are
// paths' business, and --lsp stands alone.
bool Offered(const ToolOptionEntry& entry) { return entry.name.starts_with("--") && entry.name != "--"; }

// `text` inside single quotes of a POSIX shell or fish.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string FishQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// A description inside the [...] of an option given to zsh's _arguments.
std::string ZshDescription(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Bash() {
  std::string words, with_values, lists;
  for (const ToolOptionEntry& entry : ToolOptionTable()) {
    if (!Offered(entry)) continue;
    if (!words.empty()) words += ' ';
    words += entry.name;
    if (!entry.short_name.empty()) {
      words += ' ';
      words += entry.short_name;
    }
    if (entry.argument.empty()) continue;
    if (!entry.choices.empty() || entry.argument == "PATH") {
      lists += "    ";
      lists += entry.name;
      lists += ") COMPREPLY=($(compgen ";
      lists += entry.choices.empty() ? std::string("-f") : "-W " + Quoted(entry.choices);
      lists += " -- \"$cur\"))";
      if (entry.choices.empty()) lists += "; compopt -o filenames 2>/dev/null";
      lists += "; return ;;\n";
    } else {
      if (!with_values.empty()) with_values += '|';
      with_values += entry.name;
    }
  }
  if (!with_values.empty()) lists += "    " + with_values + ") COMPREPLY=(); return ;;\n";
  return "# bash completion for zundrel, made by: zundrel --completions bash\n"
         "_zundrel() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} f\n"
         "  # --name=value: bash cuts the word at the =.\n"
         "  if [[ $cur == = ]]; then cur=; elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
         "  case $prev in\n" +
         lists +
         "  esac\n"
         "  COMPREPLY=()\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W " + Quoted(words) + " -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  # Folders, and QuickBasic's files in any letter case.\n"
         "  local IFS=$'\\n'\n"
         "  for f in $(compgen -f -- \"$cur\"); do\n"
         "    if [[ -d $f ]]; then COMPREPLY+=(\"$f\")\n"
         "    else case ${f,,} in *.bas|*.bi|*.bm) COMPREPLY+=(\"$f\") ;; esac\n"
         "    fi\n"
         "  done\n"
         "  compopt -o filenames 2>/dev/null\n"
         "}\n"
         "complete -F _zundrel zundrel\n";
}

std::string Zsh() {
  std::string specs;
  for (const ToolOptionEntry& entry : ToolOptionTable()) {
    if (!Offered(entry)) continue;
    std::string description = "[";
    description += ZshDescription(entry.description);
    description += ']';
    std::string value;
    if (!entry.argument.empty()) {
      value += ':';
      value += entry.argument;
      value += ':';
      if (!entry.choices.empty()) {
        value += '(';
        value += entry.choices;
        value += ')';
      } else {
        value += entry.argument == "PATH" ? "_files" : " ";
      }
    }
    const std::string name = std::string(entry.name) + (entry.argument.empty() ? "" : "=");
    specs += "  " + Quoted(name + description + value) + " \\\n";
    if (!entry.short_name.empty()) specs += "  " + Quoted(std::string(entry.short_name) + description) + " \\\n";
  }
  return "#compdef zundrel\n"
         "# zsh completion for zundrel, made by: zundrel --completions zsh\n"
         "_arguments -s \\\n" +
         specs +
         "  '*:QuickBasic file or folder:_files -g \"*.(#i)(bas|bi|bm)(-.)\"'\n";
}

std::string Fish() {
  std::string lines =
      "# fish completion for zundrel, made by: zundrel --completions fish\n"
      "# Folders, and QuickBasic's files in any letter case.\n"
      "function __zundrel_sources\n"
      "    for f in (commandline -ct)*\n"
      "        if test -d $f\n"
      "            echo $f/\n"
      "        else if string match -qri '\\.(bas|bi|bm)$' -- $f\n"
      "            echo $f\n"
      "        end\n"
      "    end\n"
      "end\n"
      "complete -c zundrel -f -a '(__zundrel_sources)'\n";
  for (const ToolOptionEntry& entry : ToolOptionTable()) {
    if (!Offered(entry)) continue;
    std::string line = "complete -c zundrel -l " + std::string(entry.name.substr(2));
    if (entry.short_name.size() == 2) line += " -s " + std::string(entry.short_name.substr(1));
    if (!entry.choices.empty()) line += " -x -a " + FishQuoted(entry.choices);
    else if (entry.argument == "PATH") line += " -r -F";
    else if (!entry.argument.empty()) line += " -x";
    lines += line + " -d " + FishQuoted(entry.description) + "\n";
  }
  return lines;
}

}  // namespace

std::optional<std::string> CompletionScript(std::string_view shell) {
  if (shell == "bash") return Bash();
  if (shell == "zsh") return Zsh();
  if (shell == "fish") return Fish();
  return std::nullopt;
}
