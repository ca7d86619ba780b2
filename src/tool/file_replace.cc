#include "tool/file_replace.h"

#include <random>
#include <vector>

#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/file_system.h"

namespace {

// A name beside `path` that no other file has, created empty: run errors
// 58 are met by trying another name.
std::string CreateWorkFile(FileSystem& files, const std::string& path, int& handle) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0;; ++attempt) {
    std::string name = path + ".zundrel-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    try {
      handle = files.CreateNew(name);
      return name;
    } catch (const RunError& error) {
      if (error.number != kFileAlreadyExists || attempt >= 100) throw;
    }
  }
}

// Removes the work files still there when it goes out of scope.
struct WorkFiles {
  FileSystem& files;
  std::vector<std::string> paths;
  ~WorkFiles() {
    for (const std::string& path : paths) {
      try {
        files.Remove(path);
      } catch (const RunError&) {
      }
    }
  }
  void Done(const std::string& path) { std::erase(paths, path); }
};

// A complete, durable copy of `text` beside `near`, with the permissions
// of `permissions_of`.
std::string WriteWorkFile(FileSystem& files, WorkFiles& work, const std::string& near,
                          std::string_view text, const std::string& permissions_of) {
  int handle = -1;
  std::string path = CreateWorkFile(files, near, handle);
  work.paths.push_back(path);
  try {
    if (!text.empty()) files.Write(handle, text.data(), text.size());
    files.Sync(handle);
  } catch (const RunError&) {
    try {
      files.Close(handle);
    } catch (const RunError&) {
    }
    throw;
  }
  files.Close(handle);
  files.CopyPermissions(permissions_of, path);
  return path;
}

}  // namespace

void ReplaceFileText(FileSystem& files, const std::string& target, std::string_view text,
                     const std::string* backup, std::string_view old_text,
                     const FileSystem::Identity& read) {
  // The read-only attribute is honoured, as the DOS run honours it: the
  // rename would replace such a file even without root's privilege.
  if (!files.IsWritable(target)) throw ReplaceFailure{"file is read-only; left as it was"};
  if (backup) {
    if (files.KindOfEntry(*backup) == FileSystem::Kind::kFile && !files.IsWritable(*backup))
      throw ReplaceFailure{*backup + " is read-only; left as it was"};
  }
  WorkFiles work{files, {}};
  const std::string formatted = WriteWorkFile(files, work, target, text, target);
  std::string kept;
  if (backup) kept = WriteWorkFile(files, work, *backup, old_text, target);
  // A save by another program since the file was read stays.
  if (files.IdentityOfPath(target) != read) throw ReplaceFailure{"changed while it was formatted"};
  if (backup) {
    files.RenameReplace(kept, *backup);
    work.Done(kept);
  }
  // Where the disk has it (Windows on NTFS), the formatted file keeps
  // what the disk keeps of the old one: ACLs, streams, owner, creation time.
  if (!files.ReplaceKeepingMetadata(formatted, target, ""))
    files.RenameReplace(formatted, target);
  work.Done(formatted);
  try {
    files.SyncDirectory(DirectoryOf(target));
  } catch (const RunError&) {
    // The file is replaced already; making the rename durable is the
    // best that can be done, as it is for the DOS run.
  }
}
