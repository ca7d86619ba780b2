#include "lsp/indent_width.h"

std::variant<int, std::string> IndentWidthFor(std::string_view, int64_t tab_size) {
  if (tab_size < 1 || tab_size > 32767)
    return "tabSize " + std::to_string(tab_size) + " is not a width of 1 to 32767 blanks";
  return static_cast<int>(tab_size);
}
