#include "settings/file_settings.h"

FileSettings::Chosen FileSettings::For(const std::string& path, const std::string& name) {
  Chosen chosen{.indent_width = defaults_.indent_width,
                .line_ends = defaults_.line_ends,
                .keyword_case = defaults_.keyword_case};
  if (!project_ || (defaults_.indent_given && defaults_.line_ends_given && defaults_.keyword_case_given))
    return chosen;
  const ProjectChoices choices = ChoicesOf(project_->SettingsOf(path), name);
  if (!defaults_.indent_given && choices.indent_width) {
    chosen.indent_width = *choices.indent_width;
    chosen.indent_from_project = true;
  }
  if (!defaults_.line_ends_given && choices.line_ends) chosen.line_ends = *choices.line_ends;
  if (!defaults_.keyword_case_given && choices.keyword_case) {
    chosen.keyword_case = *choices.keyword_case;
    chosen.keyword_case_from_project = true;
  }
  std::lock_guard<std::mutex> hold(mutex_);
  for (const ProjectChoices::Problem& p : choices.problems) {
    // A setting the command line overrides is not used, right or wrong.
    if (defaults_.indent_given && (p.key.starts_with("indent_size") || p.key.starts_with("tab_width"))) continue;
    if (defaults_.line_ends_given && p.key.starts_with("end_of_line")) continue;
    if (defaults_.keyword_case_given && p.key.starts_with("zundrel_keyword_case")) continue;
    if (reported_.insert(p.key).second) chosen.messages.push_back(p.message);
  }
  return chosen;
}
