#ifndef ZUNDREL_HOST_IGNORED_FILES_H_
#define ZUNDREL_HOST_IGNORED_FILES_H_

#include <string>
#include <vector>

// The files and folders a version control system is told to ignore: for
// git, what .gitignore, .git/info/exclude and the global excludes file
// say, as `git check-ignore` says it. Implementations take calls from
// several threads at once.
class IgnoredFiles {
 public:
  virtual ~IgnoredFiles() = default;
  // For each of `names`, entries of the folder `folder` ("" is the current
  // folder), whether it is ignored. Outside a work tree, or where git
  // cannot be asked, nothing is.
  virtual std::vector<bool> Ignored(const std::string& folder, const std::vector<std::string>& names) = 0;
};

#endif  // ZUNDREL_HOST_IGNORED_FILES_H_
