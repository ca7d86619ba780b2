#ifndef ZUNDREL_TOOL_SOURCE_WALK_H_
#define ZUNDREL_TOOL_SOURCE_WALK_H_

#include <string>
#include <vector>

class FileSystem;
class WalkFilter;

// A file to format, or a path that failed (`error` set).
struct SourceEntry {
  std::string path;
  std::string error;
};

// The files a path named on the command line stands for, in order. A file
// (or a link to one) is taken whatever its name. A folder (or a link to
// one) is walked in sorted order for files whose name ends in ".bas" in any
// letter case, skipping folders whose name starts with "."; symbolic links
// met in the walk are not followed; what `filter` (when not null) says is
// passed over too (a file named here never is). A missing path, or a
// folder that cannot be listed, is an entry with its error.
std::vector<SourceEntry> CollectSources(FileSystem& files, const std::string& path,
                                        const WalkFilter* filter = nullptr);

#endif  // ZUNDREL_TOOL_SOURCE_WALK_H_
