#include "tool/source_walk.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/file_system.h"
#include "tool/tool_messages.h"
#include "tool/walk_filter.h"

namespace {

bool IsBasicSource(const std::string& name) {
  return name.size() > 4 && SameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".bas");
}

void Walk(FileSystem& files, const std::string& root, const std::string& dir, const WalkFilter* filter,
          std::vector<SourceEntry>& out) {
  std::vector<std::string> names;
  try {
    names = files.ListDirectory(dir);
  } catch (const RunError& error) {
    out.push_back({dir, HostErrorMessage(error.number)});
    return;
  }
  std::sort(names.begin(), names.end());
  // What the walk would take by its own rules: folders to enter, programs.
  std::vector<WalkFilter::Entry> taken;
  for (const std::string& name : names) {
    switch (files.KindOfEntry(JoinPath(dir, name))) {
      case FileSystem::Kind::kDirectory:
        if (!name.starts_with(".")) taken.push_back({name, true});
        break;
      case FileSystem::Kind::kFile:
        if (IsBasicSource(name)) taken.push_back({name, false});
        break;
      case FileSystem::Kind::kLink:
      case FileSystem::Kind::kOther:  // a device or a pipe would be read without end
      case FileSystem::Kind::kMissing:
        break;
    }
  }
  const std::vector<bool> skipped = filter ? filter->Skipped(root, dir, taken) : std::vector<bool>(taken.size());
  for (size_t i = 0; i < taken.size(); ++i) {
    if (skipped[i]) continue;
    const std::string path = JoinPath(dir, taken[i].name);
    if (taken[i].is_folder)
      Walk(files, root, path, filter, out);
    else
      out.push_back({path, ""});
  }
}

}  // namespace

std::vector<SourceEntry> CollectSources(FileSystem& files, const std::string& path, const WalkFilter* filter) {
  std::vector<SourceEntry> out;
  switch (files.KindOf(path)) {
    case FileSystem::Kind::kDirectory:
      if (filter) {
        const WalkFilter for_this_walk = filter->ForWalkOf(path);
        Walk(files, path, path, &for_this_walk, out);
      } else {
        Walk(files, path, path, nullptr, out);
      }
      break;
    case FileSystem::Kind::kMissing:
      out.push_back({path, HostErrorMessage(kFileNotFound)});
      break;
    default:
      out.push_back({path, ""});
      break;
  }
  return out;
}
