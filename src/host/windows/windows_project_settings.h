#ifndef ZUNDREL_HOST_WINDOWS_WINDOWS_PROJECT_SETTINGS_H_
#define ZUNDREL_HOST_WINDOWS_WINDOWS_PROJECT_SETTINGS_H_

#include "host/editorconfig_reader.h"

class FileSystem;

// A file's .editorconfig settings on Windows, read by our own reader (the
// EditorConfig library is not built for this host) over the Win32 files.
class WindowsProjectSettings : public ProjectSettings {
 public:
  explicit WindowsProjectSettings(FileSystem& files);
  ProjectFileSettings SettingsOf(const std::string& path) override { return reader_.SettingsOf(path); }

 private:
  EditorConfigFiles reader_;
};

// The full path of `path` ("C:/code/a.bas"), with "/" between components.
std::string WindowsFullPath(const std::string& path);

#endif  // ZUNDREL_HOST_WINDOWS_WINDOWS_PROJECT_SETTINGS_H_
