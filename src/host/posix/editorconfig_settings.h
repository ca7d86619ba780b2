#ifndef ZUNDREL_HOST_POSIX_EDITORCONFIG_SETTINGS_H_
#define ZUNDREL_HOST_POSIX_EDITORCONFIG_SETTINGS_H_

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/project_settings.h"

// A file's .editorconfig settings as the EditorConfig library reads them.
class EditorConfigSettings : public ProjectSettings {
 public:
  ProjectFileSettings SettingsOf(const std::string& path) override;

 private:
  std::mutex mutex_;  // the library is not said to take calls from several threads
  // The malformed files met, each with its folder: the library reads every
  // .editorconfig from the top down, so each file below that folder gets
  // the same answer, which is given without asking it again (it keeps a
  // little memory at each such failure).
  struct Broken {
    std::string folder;  // ends with "/"
    ProjectFileSettings settings;
  };
  std::vector<Broken> broken_;
  // What stands at each .editorconfig path looked at so far.
  enum class SettingsFile { kNone, kRegular, kOther };
  SettingsFile SettingsFileAt(const std::string& path);
  std::unordered_map<std::string, SettingsFile> settings_files_;
};

#endif  // ZUNDREL_HOST_POSIX_EDITORCONFIG_SETTINGS_H_
