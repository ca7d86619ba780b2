#include "tool/source_walk.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/file_system.h"
#include "tool/tool_messages.h"

namespace {

bool IsBasicSource(const std::string& name) {
  return name.size() > 4 && SameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".bas");
}

void Walk(FileSystem& files, const std::string& dir, std::vector<SourceEntry>& out) {
  std::vector<std::string> names;
  try {
    names = files.ListDirectory(dir);
  } catch (const RunError& error) {
    out.push_back({dir, HostErrorMessage(error.number)});
    return;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = JoinPath(dir, name);
    switch (files.KindOfEntry(path)) {
      case FileSystem::Kind::kDirectory:
        if (!name.starts_with(".")) Walk(files, path, out);
        break;
      case FileSystem::Kind::kFile:
        if (IsBasicSource(name)) out.push_back({path, ""});
        break;
      case FileSystem::Kind::kLink:
      case FileSystem::Kind::kOther:  // a device or a pipe would be read without end
      case FileSystem::Kind::kMissing:
        break;
    }
  }
}

}  // namespace

std::vector<SourceEntry> CollectSources(FileSystem& files, const std::string& path) {
  std::vector<SourceEntry> out;
  switch (files.KindOf(path)) {
    case FileSystem::Kind::kDirectory:
      Walk(files, path, out);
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
