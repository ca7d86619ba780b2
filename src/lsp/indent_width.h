#ifndef ZUNDREL_LSP_INDENT_WIDTH_H_
#define ZUNDREL_LSP_INDENT_WIDTH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/keyword_case_choice.h"

class FileSettings;

// The blanks a level for laying out the document at `uri`, decided in this
// one place: the indent_size of the document file's .editorconfig (from
// `project`, when not null), over the width the editor's settings for
// zundrel give (`client_width`), over the editor's FormattingOptions.tabSize.
// The width, or the message of a width that cannot be used; `messages`
// gets what is wrong with the project's settings, each once a run.
std::variant<int, std::string> IndentWidthFor(FileSettings* project, std::string_view uri,
                                              std::optional<int> client_width, int64_t tab_size,
                                              std::vector<std::string>& messages);

// The case of the keywords for the document at `uri`: the
// zundrel_keyword_case of its file's .editorconfig over the editor's
// setting of the same name (`setting`).
KeywordCase KeywordCaseFor(FileSettings* project, std::string_view uri, KeywordCase setting,
                           std::vector<std::string>& messages);

#endif  // ZUNDREL_LSP_INDENT_WIDTH_H_
