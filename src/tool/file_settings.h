#ifndef ZUNDREL_TOOL_FILE_SETTINGS_H_
#define ZUNDREL_TOOL_FILE_SETTINGS_H_

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/project_settings.h"
#include "tool/line_ends.h"

// What a project's settings say of the two things tool mode lets a project
// choose: the blanks per level and the line ends.
struct ProjectChoices {
  std::optional<int> indent_width;    // indent_size (`tab`: tab_width)
  std::optional<LineEndChoice> line_ends;  // end_of_line lf or crlf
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

// The width and line ends each file of a run is formatted with: the
// command line's where it gives them, else the file's project settings,
// else the defaults. Each problem with the settings is reported once in
// the run. Takes calls from several threads at once.
class FileSettings {
 public:
  struct Defaults {
    int indent_width = 4;
    bool indent_given = false;  // on the command line
    LineEndChoice line_ends = LineEndChoice::kKeep;
    bool line_ends_given = false;
  };
  struct Chosen {
    int indent_width;
    LineEndChoice line_ends;
    std::vector<std::string> messages;  // not reported before in this run
    bool indent_from_project = false;   // the width is the project's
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

#endif  // ZUNDREL_TOOL_FILE_SETTINGS_H_
