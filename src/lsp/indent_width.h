#ifndef ZUNDREL_LSP_INDENT_WIDTH_H_
#define ZUNDREL_LSP_INDENT_WIDTH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// The blanks a level for laying out the document at `uri`, decided in this
// one place: today the editor's FormattingOptions.tabSize. The width, or
// the message of a width that cannot be used.
std::variant<int, std::string> IndentWidthFor(std::string_view uri, int64_t tab_size);

#endif  // ZUNDREL_LSP_INDENT_WIDTH_H_
