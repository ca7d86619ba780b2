#ifndef ZUNDREL_HOST_PROJECT_SETTINGS_H_
#define ZUNDREL_HOST_PROJECT_SETTINGS_H_

#include <map>
#include <string>

// The settings a project keeps for its files in .editorconfig files, as
// they apply to one file.
struct ProjectFileSettings {
  // Each property that applies, by its name in lower case; the values of
  // the well-known properties (indent_size, end_of_line, ...) in lower case.
  std::map<std::string, std::string> properties;
  // A settings file that could not be read as one: its path and what is
  // wrong with it. `properties` is then empty.
  std::string broken_file;
  std::string problem;
};

// The settings of the file at a path, from the .editorconfig files of its
// folder and the folders above it, up to one that says `root = true`.
// Implementations take calls from several threads at once.
class ProjectSettings {
 public:
  virtual ~ProjectSettings() = default;
  // `path` need not exist (a buffer an editor names).
  virtual ProjectFileSettings SettingsOf(const std::string& path) = 0;
};

#endif  // ZUNDREL_HOST_PROJECT_SETTINGS_H_
