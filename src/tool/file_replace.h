#ifndef ZUNDREL_TOOL_FILE_REPLACE_H_
#define ZUNDREL_TOOL_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "host/file_system.h"

// A replacement that could not be made; the file is as it was.
struct ReplaceFailure {
  std::string message;
};

// A new file beside `near`, of a name no other file has
// ("NAME.zundrel-XXXXXX"), written as the text comes. It is removed when it
// goes out of scope, unless it was renamed over its target. Failures of the
// host are thrown as RunError.
class WorkFile {
 public:
  WorkFile(FileSystem& files, const std::string& near);
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  void Write(std::string_view bytes);
  // Flushes what was written to stable storage, closes it and gives it the
  // permissions of `permissions_of`.
  void Finish(const std::string& permissions_of);
  // Replaces `target` with it in one atomic rename; with `keep_metadata`,
  // where the host can, keeping what the disk keeps of the old file.
  void RenameOver(const std::string& target, bool keep_metadata = false);
  const std::string& path() const { return path_; }

 private:
  FileSystem& files_;
  std::string path_;
  int handle_ = -1;
  bool renamed_ = false;
};

// Whether `target` (and the `backup`, if any) may be replaced: a file
// without write permission, or a read-only backup, is not, even where the
// host would allow it (the read-only attribute is honoured, as the DOS run
// honours it). Throws ReplaceFailure.
void CheckReplaceable(FileSystem& files, const std::string& target, const std::string* backup);

// Replaces the file `target` (no symbolic link) with the finished
// `formatted` so that it is at every moment either the old file or the
// complete new one; with a `backup` path, the finished `kept` (the old
// text) is first renamed over it, replacing an older backup. Just before
// the renames the target must still be the file `read` (same file, same
// size and time), or nothing is replaced. Throws ReplaceFailure, or
// RunError for a failure of the host; on any failure the work files go when
// they go out of scope.
void ReplaceWithWorkFile(FileSystem& files, const std::string& target, WorkFile& formatted,
                         const std::string* backup, WorkFile* kept, const FileSystem::Identity& read);

#endif  // ZUNDREL_TOOL_FILE_REPLACE_H_
