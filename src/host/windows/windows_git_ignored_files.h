#ifndef ZUNDREL_HOST_WINDOWS_WINDOWS_GIT_IGNORED_FILES_H_
#define ZUNDREL_HOST_WINDOWS_WINDOWS_GIT_IGNORED_FILES_H_

#include "host/ignored_files.h"

// What git ignores, asked of git.exe's `check-ignore` when PATH has one:
// started without a shell in the folder, the names on its standard input
// separated by NULs. Without git nothing is ignored.
class WindowsGitIgnoredFiles : public IgnoredFiles {
 public:
  std::optional<std::vector<bool>> Ignored(const std::string& folder, const std::vector<std::string>& paths) override;
};

#endif  // ZUNDREL_HOST_WINDOWS_WINDOWS_GIT_IGNORED_FILES_H_
