#ifndef ZUNDREL_TOOL_WALK_FILTER_H_
#define ZUNDREL_TOOL_WALK_FILTER_H_

#include <string>
#include <vector>

#include "tool/exclude_patterns.h"

class IgnoredFiles;

// What a folder walk passes over beyond its own rules: the files and
// folders git ignores, and those the --exclude patterns take.
class WalkFilter {
 public:
  // `ignored` null: nothing is asked of git.
  WalkFilter(IgnoredFiles* ignored, std::vector<std::string> excludes)
      : ignored_(ignored), excludes_(std::move(excludes)) {}

  // The filter for a walk of `root`, a folder named on the command line:
  // one that git ignores itself is walked all the same, and git is then
  // not asked about what is in it (it would say all of it is ignored).
  WalkFilter ForWalkOf(const std::string& root) const;

  struct Entry {
    std::string name;
    bool is_folder;
  };
  // Entries of folders met in the walk of `root`: `folder` the path as
  // walked, `below` its path from `root` ("" for `root` itself, else
  // ending with "/").
  struct Folder {
    std::string folder;
    std::string below;
    std::vector<Entry> entries;
  };
  // For each entry of each folder, whether the walk passes over it. Git
  // is asked once for all of them, and folder by folder where it cannot
  // answer for all at once (the folders are in different repositories).
  std::vector<std::vector<bool>> Skipped(const std::string& root, const std::vector<Folder>& folders) const;

 private:
  IgnoredFiles* ignored_;
  ExcludePatterns excludes_;
};

#endif  // ZUNDREL_TOOL_WALK_FILTER_H_
