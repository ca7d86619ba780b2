#ifndef ZUNDREL_HOST_EDITORCONFIG_READER_H_
#define ZUNDREL_HOST_EDITORCONFIG_READER_H_

#include <functional>
#include <optional>
#include <string>

#include "host/project_settings.h"

class FileSystem;

// .editorconfig files read by our own code, for a host without the
// EditorConfig library: the same sections, globs, properties and
// precedence as the library gives.

// A settings file as the host finds it.
struct SettingsFileBytes {
  enum State { kNone, kText, kNotRegular } state = kNone;  // none or unreadable; read; a pipe or a device
  std::string bytes;
};
using ReadSettingsFile = std::function<SettingsFileBytes(const std::string& path)>;

// The settings of the file at `absolute_path` ("/home/pat/a.bas" or
// "C:/code/a.bas", components separated by "/").
ProjectFileSettings ReadEditorConfig(const std::string& absolute_path, const ReadSettingsFile& read);

// Whether a section's glob takes `relative_path`, the path of a file
// relative to the folder of the .editorconfig that holds the section.
bool EditorConfigGlobMatches(const std::string& glob, const std::string& relative_path);

// The problem text of a .editorconfig whose line `line` is none of a
// section, a setting, a comment or a blank line.
std::string MalformedLineProblem(int line);
// The problem text of a .editorconfig that is a pipe, a device or a
// socket, which would be read without end: it is not read.
extern const char* const kNotRegularProblem;

// The reader over a host's files; `absolute` makes a path absolute.
class EditorConfigFiles : public ProjectSettings {
 public:
  EditorConfigFiles(FileSystem& files, std::function<std::string(const std::string&)> absolute)
      : files_(files), absolute_(std::move(absolute)) {}
  ProjectFileSettings SettingsOf(const std::string& path) override;

 private:
  FileSystem& files_;
  std::function<std::string(const std::string&)> absolute_;
};

#endif  // ZUNDREL_HOST_EDITORCONFIG_READER_H_
