#include "tool/source_walk.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/path_pieces.h"
#include "host/file_system.h"
#include "tool/tool_messages.h"
#include "tool/walk_filter.h"

namespace {

// The files QuickBasic programs are made of: the programs (.bas) and the
// files they include (.bi, .bm), in any letter case.
bool IsBasicSource(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view extension = std::string_view(name).substr(dot);
  return SameIgnoringCase(extension, ".bas") || SameIgnoringCase(extension, ".bi") ||
         SameIgnoringCase(extension, ".bm");
}

// A folder or a program met in a walk.
struct Node {
  std::string path;        // as walked
  std::string below;       // from the walked folder, "/" after a folder's
  bool is_folder = false;
  std::string error;       // a folder that cannot be listed
  std::vector<size_t> children;  // in sorted order
};

// The walk goes folder depth by folder depth, so that git is asked once a
// depth, and then gives its files in the order of a walk into each folder
// in turn.
void Walk(FileSystem& files, const std::string& root, const WalkFilter* filter, std::vector<SourceEntry>& out) {
  std::vector<Node> nodes;
  nodes.push_back({root, "", true, "", {}});
  std::vector<size_t> depth = {0};
  while (!depth.empty()) {
    std::vector<WalkFilter::Folder> listed;
    std::vector<size_t> listed_nodes;
    for (size_t n : depth) {
      std::vector<std::string> names;
      try {
        names = files.ListDirectory(nodes[n].path);
      } catch (const HostError& error) {
        nodes[n].error = HostErrorMessage(error);
        continue;
      }
      std::sort(names.begin(), names.end());
      // What the walk would take by its own rules: folders to enter, programs.
      WalkFilter::Folder folder{nodes[n].path, nodes[n].below, {}};
      try {
        for (const std::string& name : names) {
          switch (files.KindOfEntry(JoinPath(nodes[n].path, name))) {
            case FileSystem::Kind::kDirectory:
              if (!name.starts_with(".")) folder.entries.push_back({name, true});
              break;
            case FileSystem::Kind::kFile:
              if (IsBasicSource(name)) folder.entries.push_back({name, false});
              break;
            case FileSystem::Kind::kLink:
            case FileSystem::Kind::kOther:  // a device or a pipe would be read without end
            case FileSystem::Kind::kMissing:
              break;
          }
        }
      } catch (const HostError& error) {
        // A folder that may be listed but not searched.
        nodes[n].error = HostErrorMessage(error);
        continue;
      }
      listed.push_back(std::move(folder));
      listed_nodes.push_back(n);
    }
    std::vector<std::vector<bool>> skipped;
    if (filter) skipped = filter->Skipped(root, listed);
    std::vector<size_t> next;
    for (size_t k = 0; k < listed.size(); ++k) {
      const size_t parent = listed_nodes[k];
      for (size_t i = 0; i < listed[k].entries.size(); ++i) {
        if (filter && skipped[k][i]) continue;
        const WalkFilter::Entry& entry = listed[k].entries[i];
        Node child{JoinPath(nodes[parent].path, entry.name), nodes[parent].below + entry.name, entry.is_folder, "", {}};
        if (entry.is_folder) {
          child.below += '/';
          next.push_back(nodes.size());
        }
        nodes[parent].children.push_back(nodes.size());
        nodes.push_back(std::move(child));
      }
    }
    depth = std::move(next);
  }
  // Each folder's programs and folders in sorted order, a folder's own
  // before the next.
  std::vector<size_t> stack = {0};
  while (!stack.empty()) {
    const Node& node = nodes[stack.back()];
    stack.pop_back();
    if (!node.is_folder) {
      out.push_back({node.path, ""});
    } else if (!node.error.empty()) {
      out.push_back({node.path, node.error});
    } else {
      for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(*it);
    }
  }
}

}  // namespace

std::vector<SourceEntry> CollectSources(FileSystem& files, const std::string& path, const WalkFilter* filter) {
  std::vector<SourceEntry> out;
  FileSystem::Kind kind;
  try {
    kind = files.KindOf(path);
  } catch (const HostError& error) {
    // A failed look, such as in a folder that may not be searched, is not
    // a missing file.
    out.push_back({path, HostErrorMessage(error)});
    return out;
  }
  switch (kind) {
    case FileSystem::Kind::kDirectory:
      if (filter) {
        const WalkFilter for_this_walk = filter->ForWalkOf(path);
        Walk(files, path, &for_this_walk, out);
      } else {
        Walk(files, path, nullptr, out);
      }
      break;
    case FileSystem::Kind::kMissing:
      out.push_back({path, ReasonOf(HostErrorKind::kNotFound)});
      break;
    default:
      out.push_back({path, ""});
      break;
  }
  return out;
}
