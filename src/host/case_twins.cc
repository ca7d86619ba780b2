#include "host/case_twins.h"

#include <vector>

#include "base/path_pieces.h"
#include "base/run_error.h"

std::string CaseTwinOf(FileSystem& files, const std::string& path) {
  if (!files.IgnoresCase()) return "";
  const std::string dir = DirectoryOf(path);
  const std::string name = LastComponent(path);
  std::vector<std::string> entries;
  try {
    entries = files.ListDirectory(dir);
  } catch (const HostError&) {
    return "";
  } catch (const RunError&) {  // the host as the DOS runtime sees it
    return "";
  }
  std::vector<std::string> alike;
  for (const std::string& entry : entries)
    if (files.SameNameIgnoringCase(entry, name)) alike.push_back(entry);
  if (alike.size() < 2) return "";
  // The first not spelled as given.
  return JoinPath(dir, alike[0] == name ? alike[1] : alike[0]);
}
