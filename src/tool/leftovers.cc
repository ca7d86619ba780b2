#include "tool/leftovers.h"

#include <set>

#include "base/path_pieces.h"
#include "host/host_error.h"
#include "host/file_system.h"

namespace {

constexpr char kMark[] = ".zundrel-";
constexpr size_t kMarkSize = sizeof kMark - 1;
constexpr size_t kLetters = 6;

bool IsWorkFileLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string WorkFileTarget(const std::string& path) {
  const std::string name = LastComponent(path);
  if (name.size() <= kMarkSize + kLetters) return "";
  const size_t mark = name.size() - kLetters - kMarkSize;
  if (name.compare(mark, kMarkSize, kMark) != 0) return "";
  for (size_t i = name.size() - kLetters; i < name.size(); ++i)
    if (!IsWorkFileLetter(name[i])) return "";
  return path.substr(0, path.size() - kLetters - kMarkSize);
}

void RemoveLeftovers(FileSystem& files, const std::vector<std::string>& paths) {
  std::set<std::string> folders, targets(paths.begin(), paths.end());
  for (const std::string& path : paths) folders.insert(DirectoryOf(path));
  for (const std::string& folder : folders) {
    std::vector<std::string> names;
    try {
      names = files.ListDirectory(folder);
    } catch (const HostError&) {
      continue;  // its files fail, and say why, when they are formatted
    }
    for (const std::string& name : names) {
      const std::string path = JoinPath(folder, name);
      // Only the work files of this run's own files: a name alone does not
      // make a file another's leftover.
      const std::string target = WorkFileTarget(path);
      if (target.empty() || !targets.count(target)) continue;
      // A run on the file it was made for holds that file's lock from
      // before it makes a work file until after the work file is gone.
      int lock = -1;
      try {
        if (files.KindOfEntry(target) == FileSystem::Kind::kFile) {
          lock = files.Lock(target);
          if (lock < 0) continue;
        }
      } catch (const HostError&) {
        continue;
      }
      files.RemoveLeftover(path);
      if (lock >= 0) files.Unlock(lock);
    }
  }
}
