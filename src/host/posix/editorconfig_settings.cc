#include "host/posix/editorconfig_settings.h"

#include <editorconfig/editorconfig.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "host/editorconfig_reader.h"

namespace {

// The library wants the full path; the file itself need not exist.
std::string FullPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return path;
  return full.lexically_normal().string();
}

struct Handle {
  editorconfig_handle handle = editorconfig_handle_init();
  ~Handle() {
    if (handle) editorconfig_handle_destroy(handle);
  }
};

}  // namespace

// The library keeps the memory of a file it fails to parse (0.12.6): that
// leak is its own, met once for each malformed file, and told to the leak
// checker with the program's other such leaks (host/posix/leak_suppressions.cc).

EditorConfigSettings::SettingsFile EditorConfigSettings::SettingsFileAt(const std::string& path) {
  auto known = settings_files_.find(path);
  if (known != settings_files_.end()) return known->second;
  struct stat st;
  SettingsFile kind = SettingsFile::kNone;
  if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    kind = S_ISREG(st.st_mode) ? SettingsFile::kRegular : SettingsFile::kOther;
  settings_files_.emplace(path, kind);
  return kind;
}

ProjectFileSettings EditorConfigSettings::SettingsOf(const std::string& path) {
  ProjectFileSettings result;
  const std::string full = FullPath(path);
  std::lock_guard<std::mutex> hold(mutex_);
  for (const Broken& b : broken_)
    if (full.starts_with(b.folder)) return b.settings;
  // The .editorconfig files on the way up, each folder looked at once a
  // run: where there is none, the library is not asked (it would look in
  // every folder again, file by file). One that is a pipe, a device or a
  // socket is not read at all: the library would open it and wait for its
  // end.
  bool any = false;
  for (size_t i = 0; i < full.size(); ++i) {
    if (full[i] != '/') continue;
    const std::string settings_file = full.substr(0, i) + "/.editorconfig";
    const SettingsFile kind = SettingsFileAt(settings_file);
    if (kind == SettingsFile::kOther) {
      result.broken_file = settings_file;
      result.problem = kNotRegularProblem;
      broken_.push_back({full.substr(0, i + 1), result});
      return result;
    }
    any = any || kind == SettingsFile::kRegular;
  }
  if (!any) return result;
  Handle h;
  if (!h.handle) return result;
  const int status = editorconfig_parse(full.c_str(), h.handle);
  if (status > 0) {
    const char* file = editorconfig_handle_get_err_file(h.handle);
    result.broken_file = file ? file : ".editorconfig";
    result.problem = MalformedLineProblem(status);
    const size_t slash = result.broken_file.rfind('/');
    if (file && slash != std::string::npos) broken_.push_back({result.broken_file.substr(0, slash + 1), result});
    return result;
  }
  if (status < 0) return result;  // no settings to be had: the defaults
  const int count = editorconfig_handle_get_name_value_count(h.handle);
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    editorconfig_handle_get_name_value(h.handle, i, &name, &value);
    if (name && value) result.properties[name] = value;
  }
  return result;
}
