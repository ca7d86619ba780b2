#ifndef ZUNDREL_HOST_POSIX_GIT_IGNORED_FILES_H_
#define ZUNDREL_HOST_POSIX_GIT_IGNORED_FILES_H_

#include <string>

#include "host/ignored_files.h"

// What git ignores, asked of `git check-ignore` itself: started without a
// shell in the folder, the names given on its standard input separated by
// NULs, so that no name is ever read as an option or a pattern.
class GitIgnoredFiles : public IgnoredFiles {
 public:
  explicit GitIgnoredFiles(std::string git = "git") : git_(std::move(git)) {}
  std::optional<std::vector<bool>> Ignored(const std::string& folder, const std::vector<std::string>& paths) override;

 private:
  std::string git_;
};

#endif  // ZUNDREL_HOST_POSIX_GIT_IGNORED_FILES_H_
