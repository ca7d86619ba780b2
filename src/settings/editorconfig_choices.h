#ifndef ZUNDREL_SETTINGS_EDITORCONFIG_CHOICES_H_
#define ZUNDREL_SETTINGS_EDITORCONFIG_CHOICES_H_

#include <optional>
#include <string>
#include <vector>

#include "base/keyword_case_choice.h"
#include "host/project_settings.h"
#include "settings/line_ends.h"

// What a project's .editorconfig settings say of the things a project may
// choose for its files: the blanks per level, the line ends and the case
// of the keywords.
struct ProjectChoices {
  std::optional<int> indent_width;    // indent_size (`tab`: tab_width)
  std::optional<LineEndChoice> line_ends;  // end_of_line lf or crlf
  std::optional<KeywordCase> keyword_case;  // zundrel_keyword_case
  // Settings that cannot be used, each with what says it once per run
  // (`key`) and its message ("PATH: ...", no line end).
  struct Problem {
    std::string key;
    std::string message;
  };
  std::vector<Problem> problems;
};

// The choices in the settings of the file `name`; a value that is
// missing, empty or `unset` chooses nothing.
ProjectChoices ChoicesOf(const ProjectFileSettings& settings, const std::string& name);

#endif  // ZUNDREL_SETTINGS_EDITORCONFIG_CHOICES_H_
