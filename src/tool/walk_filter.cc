#include "tool/walk_filter.h"

#include <optional>

#include "base/path_pieces.h"
#include "host/ignored_files.h"

WalkFilter WalkFilter::ForWalkOf(const std::string& root) const {
  std::string folder = root;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string name = LastComponent(folder);
  if (!ignored_ || name.empty() || name == "." || name == "..") return *this;
  const std::optional<std::vector<bool>> ignored = ignored_->Ignored(DirectoryOf(folder), {name});
  if (ignored && !ignored->empty() && (*ignored)[0]) return WalkFilter(nullptr, excludes_.patterns());
  return *this;
}

std::vector<std::vector<bool>> WalkFilter::Skipped(const std::string& root, const std::vector<Folder>& folders) const {
  std::vector<std::vector<bool>> skipped;
  for (const Folder& f : folders) {
    skipped.emplace_back(f.entries.size(), false);
    if (excludes_.empty()) continue;
    for (size_t i = 0; i < f.entries.size(); ++i)
      skipped.back()[i] = excludes_.Excludes(f.below + f.entries[i].name, f.entries[i].is_folder);
  }
  if (!ignored_) return skipped;
  // What is left to ask, by its path from the root.
  std::vector<std::string> paths;
  std::vector<std::pair<size_t, size_t>> places;
  for (size_t k = 0; k < folders.size(); ++k)
    for (size_t i = 0; i < folders[k].entries.size(); ++i)
      if (!skipped[k][i]) {
        paths.push_back(folders[k].below + folders[k].entries[i].name);
        places.emplace_back(k, i);
      }
  if (paths.empty()) return skipped;
  const std::optional<std::vector<bool>> all = ignored_->Ignored(root, paths);
  if (all) {
    for (size_t p = 0; p < places.size() && p < all->size(); ++p)
      if ((*all)[p]) skipped[places[p].first][places[p].second] = true;
    return skipped;
  }
  if (folders.size() == 1 && folders[0].below.empty()) return skipped;  // asked as it would be alone
  for (size_t k = 0; k < folders.size(); ++k) {
    std::vector<std::string> names;
    std::vector<size_t> at;
    for (size_t i = 0; i < folders[k].entries.size(); ++i)
      if (!skipped[k][i]) {
        names.push_back(folders[k].entries[i].name);
        at.push_back(i);
      }
    if (names.empty()) continue;
    const std::optional<std::vector<bool>> one = ignored_->Ignored(folders[k].folder, names);
    if (!one) continue;
    for (size_t j = 0; j < at.size() && j < one->size(); ++j)
      if ((*one)[j]) skipped[k][at[j]] = true;
  }
  return skipped;
}
