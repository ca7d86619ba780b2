#ifndef ZUNDREL_HOST_IGNORED_FILES_H_
#define ZUNDREL_HOST_IGNORED_FILES_H_

#include <optional>
#include <string>
#include <vector>

// The files and folders a version control system is told to ignore: for
// git, what .gitignore, .git/info/exclude and the global excludes file
// say, as `git check-ignore` says it. Implementations take calls from
// several threads at once.
class IgnoredFiles {
 public:
  virtual ~IgnoredFiles() = default;
  // For each of `paths`, below the folder `folder` ("name" or
  // "sub/name"; `folder` "" is the current folder), whether it is ignored.
  // Nullopt when that cannot be said of them together: outside a work
  // tree, where git cannot be asked, or for paths git will not take at
  // once (in another repository); a caller may then ask folder by folder.
  virtual std::optional<std::vector<bool>> Ignored(const std::string& folder,
                                                   const std::vector<std::string>& paths) = 0;
};

#endif  // ZUNDREL_HOST_IGNORED_FILES_H_
