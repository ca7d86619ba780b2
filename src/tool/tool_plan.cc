#include "tool/tool_plan.h"

#include <map>
#include <optional>
#include <utility>

#include "host/host_error.h"
#include "host/file_system.h"
#include "tool/backup_name.h"
#include "tool/source_walk.h"
#include "tool/tool_command_line.h"
#include "tool/walk_filter.h"

namespace {

void Collect(FileSystem& files, const ToolOptions& options, const WalkFilter& filter, const std::string& path,
             std::vector<PlannedFile>& planned) {
  std::vector<SourceEntry> entries = CollectSources(files, path, &filter);
  if (entries.empty() && !options.quiet)
    planned.push_back({.path = path, .error = path + ": no .bas, .bi or .bm files in this folder\n", .note = true});
  for (SourceEntry& entry : entries) planned.push_back({.path = std::move(entry.path), .error = std::move(entry.error)});
}

void MarkBackupClashes(FileSystem& files, std::vector<PlannedFile>& planned) {
  struct Claim {
    std::string backup;
    std::optional<FileSystem::Identity> file, backup_file;
  };
  std::vector<Claim> claims;
  auto identity = [&files](const std::string& path) -> std::optional<FileSystem::Identity> {
    try {
      if (files.KindOf(path) == FileSystem::Kind::kFile) return files.IdentityOfPath(path);
    } catch (const HostError&) {
    }
    return std::nullopt;
  };
  auto same = [](const std::optional<FileSystem::Identity>& a, const std::optional<FileSystem::Identity>& b) {
    return a && b && a->device == b->device && a->file == b->file;
  };
  for (PlannedFile& item : planned) {
    if (item.note || !item.error.empty()) continue;
    std::string target = files.AsTheHostReadsIt(item.path);
    try {
      if (files.KindOfEntry(target) == FileSystem::Kind::kLink) target = files.ResolveLinks(target);
    } catch (const HostError&) {
      continue;  // it fails when formatted
    }
    const std::string backup = BackupPathOf(target);
    const std::optional<FileSystem::Identity> file = identity(target), backup_file = identity(backup);
    if (backup == target || same(file, backup_file)) {
      item.error = "would be its own backup " + backup + "; left as it was";
      continue;
    }
    bool taken = false;
    for (const Claim& claim : claims) {
      if (same(claim.file, file)) continue;  // the same file, named again
      if (claim.backup == backup || same(claim.backup_file, backup_file)) taken = true;
    }
    if (taken) {
      item.error = "its backup " + backup + " is another file's in this run; left as it was";
      continue;
    }
    claims.push_back({backup, file, backup_file});
  }
}

void MarkSameFiles(FileSystem& files, std::vector<PlannedFile>& planned) {
  std::map<std::pair<uint64_t, uint64_t>, size_t> last;
  for (size_t i = 0; i < planned.size(); ++i) {
    if (!planned[i].formatted()) continue;
    try {
      const FileSystem::Identity id = files.IdentityOfPath(planned[i].path);
      auto [it, first] = last.try_emplace({id.device, id.file}, i);
      if (!first) {
        planned[i].after = it->second;
        it->second = i;
      }
    } catch (const HostError&) {
      // It fails when formatted, as it would alone.
    }
  }
}

}  // namespace

std::vector<PlannedFile> PlanPaths(FileSystem& files, const ToolOptions& options, const WalkFilter& filter,
                                   bool parallel) {
  std::vector<PlannedFile> planned;
  for (const std::string& path : options.paths) Collect(files, options, filter, path, planned);
  for (size_t i = 0; i < planned.size(); ++i) planned[i].after = i;
  if (options.mode == ToolMode::kInPlace && options.backup) MarkBackupClashes(files, planned);
  if (parallel && options.mode == ToolMode::kInPlace) MarkSameFiles(files, planned);
  return planned;
}

void ChooseSettings(PlannedFile& file, FileSettings& settings) {
  if (file.formatted()) file.chosen = settings.For(file.path, file.path);
}
