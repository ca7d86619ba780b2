#ifndef ZUNDREL_HOST_POSIX_EDITORCONFIG_SETTINGS_H_
#define ZUNDREL_HOST_POSIX_EDITORCONFIG_SETTINGS_H_

#include <mutex>

#include "host/project_settings.h"

// A file's .editorconfig settings as the EditorConfig library reads them.
class EditorConfigSettings : public ProjectSettings {
 public:
  ProjectFileSettings SettingsOf(const std::string& path) override;

 private:
  std::mutex mutex_;  // the library is not said to take calls from several threads
};

#endif  // ZUNDREL_HOST_POSIX_EDITORCONFIG_SETTINGS_H_
