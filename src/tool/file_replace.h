#ifndef ZUNDREL_TOOL_FILE_REPLACE_H_
#define ZUNDREL_TOOL_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "host/file_system.h"

// A replacement that could not be made; the file is as it was.
struct ReplaceFailure {
  std::string message;
};

class Interruptions;

// A new file beside `near`, of a name no other file has
// ("NAME.zundrel-XXXXXX", made new, never through a link), written as the
// text comes. It is born like the open file `like` (its permission bits,
// owner and group where the user may set them, attributes and ACLs), or
// private where `like` is -1. It is removed when it goes out of scope,
// unless it was put in place of its target, and by `interruptions` (none
// when null) should the program be ended before. Failures of the host are
// thrown as HostError.
class WorkFile {
 public:
  WorkFile(FileSystem& files, const std::string& near, int like = -1,
           Interruptions* interruptions = nullptr);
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
  // Takes the place of `target`, which must be the file `read`: where the
  // disk can, the two names are exchanged and the file that left is checked
  // to be that one (else they are exchanged back: ReplaceFailure), its name
  // going with this one; else as RenameOver, keeping the metadata.
  void PutInPlaceOf(const std::string& target, const FileSystem::Identity& read);
  const std::string& path() const { return path_; }

 private:
  FileSystem& files_;
  Interruptions* interruptions_;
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
// the renames the target must still be the file `read` (same file, size,
// modification and change time), or nothing is replaced; the renames wait
// for `interruptions` (none when null). Throws ReplaceFailure, or HostError
// for a failure of the host; on any failure the work files go when they go
// out of scope.
void ReplaceWithWorkFile(FileSystem& files, const std::string& target, WorkFile& formatted,
                         const std::string* backup, WorkFile* kept, const FileSystem::Identity& read,
                         Interruptions* interruptions = nullptr);

#endif  // ZUNDREL_TOOL_FILE_REPLACE_H_
