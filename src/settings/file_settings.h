#ifndef ZUNDREL_SETTINGS_FILE_SETTINGS_H_
#define ZUNDREL_SETTINGS_FILE_SETTINGS_H_

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/project_settings.h"
#include "settings/editorconfig_choices.h"
#include "settings/line_ends.h"

// The width, line ends and keyword case each file of a run is formatted with: the
// command line's where it gives them, else the file's project settings,
// else the defaults. Each problem with the settings is reported once in
// the run. Takes calls from several threads at once.
class FileSettings {
 public:
  // What the front door gives (tool mode: its command line): a choice
  // `given` holds over the project's settings, one not given is the default
  // where the project chooses nothing.
  struct Defaults {
    int indent_width = 4;
    bool indent_given = false;
    LineEndChoice line_ends = LineEndChoice::kKeep;
    bool line_ends_given = false;
    KeywordCase keyword_case = KeywordCase::kKeep;
    bool keyword_case_given = false;
  };
  struct Chosen {
    int indent_width = 4;
    LineEndChoice line_ends = LineEndChoice::kKeep;
    std::vector<std::string> messages;  // not reported before in this run
    bool indent_from_project = false;   // the width is the project's
    KeywordCase keyword_case = KeywordCase::kKeep;
    bool keyword_case_from_project = false;
  };

  // Without project settings (`project` null), the command line and the
  // defaults alone.
  FileSettings(ProjectSettings* project, const Defaults& defaults) : project_(project), defaults_(defaults) {}

  // For the file at `path`, named `name` in messages.
  Chosen For(const std::string& path, const std::string& name);

 private:
  ProjectSettings* project_;
  Defaults defaults_;
  std::mutex mutex_;
  std::set<std::string> reported_;
};

#endif  // ZUNDREL_SETTINGS_FILE_SETTINGS_H_
