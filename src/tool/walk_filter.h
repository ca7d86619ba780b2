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
  // For each entry of `folder`, met in the walk of `root` (`folder` is
  // `root` or below it), whether the walk passes over it.
  std::vector<bool> Skipped(const std::string& root, const std::string& folder,
                            const std::vector<Entry>& entries) const;

 private:
  IgnoredFiles* ignored_;
  ExcludePatterns excludes_;
};

#endif  // ZUNDREL_TOOL_WALK_FILTER_H_
