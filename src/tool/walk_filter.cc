#include "tool/walk_filter.h"

#include "base/path_pieces.h"
#include "host/ignored_files.h"

WalkFilter WalkFilter::ForWalkOf(const std::string& root) const {
  std::string folder = root;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string name = LastComponent(folder);
  if (!ignored_ || name.empty() || name == "." || name == "..") return *this;
  const std::vector<bool> ignored = ignored_->Ignored(DirectoryOf(folder), {name});
  if (!ignored.empty() && ignored[0]) return WalkFilter(nullptr, excludes_.patterns());
  return *this;
}

std::vector<bool> WalkFilter::Skipped(const std::string& root, const std::string& folder,
                                      const std::vector<Entry>& entries) const {
  std::vector<bool> skipped(entries.size(), false);
  if (entries.empty()) return skipped;
  if (!excludes_.empty()) {
    // The folder's path below the walked one: "" for the walked one itself.
    std::string below = folder.size() > root.size() ? folder.substr(root.size()) : "";
    while (below.starts_with('/')) below.erase(0, 1);
    if (!below.empty()) below += '/';
    for (size_t i = 0; i < entries.size(); ++i)
      skipped[i] = excludes_.Excludes(below + entries[i].name, entries[i].is_folder);
  }
  if (ignored_) {
    std::vector<std::string> names;
    std::vector<size_t> asked;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (skipped[i]) continue;
      names.push_back(entries[i].name);
      asked.push_back(i);
    }
    const std::vector<bool> ignored = ignored_->Ignored(folder, names);
    for (size_t k = 0; k < asked.size() && k < ignored.size(); ++k)
      if (ignored[k]) skipped[asked[k]] = true;
  }
  return skipped;
}
