#ifndef ZUNDREL_TOOL_SHELL_COMPLETIONS_H_
#define ZUNDREL_TOOL_SHELL_COMPLETIONS_H_

#include <optional>
#include <string>
#include <string_view>

// The completion script of a shell for zundrel's command line, made from
// the option table: the options with their descriptions, the values of an
// option that takes one of a list, and for the paths the folders and the
// .bas, .bi and .bm files in any letter case. `shell` is "bash", "zsh" or
// "fish"; none for another.
std::optional<std::string> CompletionScript(std::string_view shell);

#endif  // ZUNDREL_TOOL_SHELL_COMPLETIONS_H_
