#ifndef ZUNDREL_TESTS_FAKES_FAKE_PROJECT_SETTINGS_H_
#define ZUNDREL_TESTS_FAKES_FAKE_PROJECT_SETTINGS_H_

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/project_settings.h"

// Project settings from a table: each path's settings as a test sets them
// (none for a path not in it), and every path asked for, in order.
class FakeProjectSettings : public ProjectSettings {
 public:
  std::map<std::string, ProjectFileSettings> by_path;
  std::vector<std::string> asked;

  ProjectFileSettings SettingsOf(const std::string& path) override {
    std::lock_guard<std::mutex> hold(mutex_);
    asked.push_back(path);
    auto it = by_path.find(path);
    return it == by_path.end() ? ProjectFileSettings{} : it->second;
  }

 private:
  std::mutex mutex_;
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_PROJECT_SETTINGS_H_
