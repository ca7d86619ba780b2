#include "lsp/indent_width.h"

#include "lsp/document_path.h"
#include "settings/file_settings.h"

std::variant<int, std::string> IndentWidthFor(FileSettings* project, std::string_view uri,
                                              std::optional<int> client_width, int64_t tab_size,
                                              std::vector<std::string>& messages) {
  if (project) {
    if (const std::optional<std::string> path = FilePathOfUri(uri)) {
      FileSettings::Chosen chosen = project->For(*path, *path);
      messages = std::move(chosen.messages);
      if (chosen.indent_from_project) return chosen.indent_width;
    }
  }
  if (client_width) return *client_width;
  if (tab_size < 1 || tab_size > 32767)
    return "tabSize " + std::to_string(tab_size) + " is not a width of 1 to 32767 blanks";
  return static_cast<int>(tab_size);
}

KeywordCase KeywordCaseFor(FileSettings* project, std::string_view uri, KeywordCase setting,
                           std::vector<std::string>& messages) {
  if (project) {
    if (const std::optional<std::string> path = FilePathOfUri(uri)) {
      FileSettings::Chosen chosen = project->For(*path, *path);
      messages = std::move(chosen.messages);
      if (chosen.keyword_case_from_project) return chosen.keyword_case;
    }
  }
  return setting;
}
