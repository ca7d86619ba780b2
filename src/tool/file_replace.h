#ifndef ZUNDREL_TOOL_FILE_REPLACE_H_
#define ZUNDREL_TOOL_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "host/file_system.h"

// A replacement that could not be made. `message` says where each text
// is: "...; left as it was" where the file is as it was.
struct ReplaceFailure {
  std::string message;
};

// What a file that changed while it was formatted is told.
inline constexpr const char* kChangedWhileFormatted = "changed while being formatted; left as it was";

class Interruptions;

// A new file beside `near`, of a name no other file has
// ("NAME.zundrel-XXXXXX", made new, never through a link), written as the
// text comes. It is born like the open file `like` (its permission bits,
// owner and group where the user may set them, attributes and ACLs), or
// private where `like` is -1. It is removed when it goes out of scope,
// unless it was put in place of its target, and by `interruptions` (none
// when null) should the program be ended before. Failures of the host are
// thrown as HostError. A scratch file (`scratch`, `like` -1) is one the
// run only reads back, never put in place: never flushed to stable
// storage on the way (FileSystem::CreateScratch).
class WorkFile {
 public:
  WorkFile(FileSystem& files, const std::string& near, int like = -1,
           Interruptions* interruptions = nullptr, bool scratch = false);
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Writes the bytes on the caller's thread, straight from them
  // (FileSystem::WriteNow): the thread that has a work file's text has
  // nothing else to do while the kernel takes it.
  void Write(std::string_view bytes);
  // A scratch file's bytes from `offset` on, read back through the handle
  // it was made with (FileSystem::ReadAt) while it is open: up to `size`
  // into `buffer`, how many; 0 at the end.
  size_t ReadAt(uint64_t offset, char* buffer, size_t size);
  // Closes it, what was written given to the host, without a flush to
  // stable storage: for a file that is only read back.
  void Close();
  // Flushes what was written to stable storage and closes it. Its
  // permission bits were given through the handle when it was made, and
  // are never set again by its name.
  void Finish();
  // Replaces `target` with it in one atomic rename; with `keep_metadata`,
  // where the host can, keeping what the disk keeps of the old file.
  void RenameOver(const std::string& target, bool keep_metadata = false);
  // Takes the place of `target`, which must be the file `read`: where the
  // disk can, the two names are exchanged and the file that left is checked
  // to be that one (else, or where it cannot be looked at, they are
  // exchanged back: ReplaceFailure, the file as it was); else as
  // RenameOver, keeping the metadata. Once exchanged, this one's name holds
  // the old file: it is then removed only by RemoveReplaced, never when
  // this goes out of scope, so no failure takes a text with it.
  void PutInPlaceOf(const std::string& target, const FileSystem::Identity& read);
  // Puts the file back where it was after PutInPlaceOf exchanged it (the
  // old file under `target` again, this one under its own name); false
  // where that failed, the names left as they are.
  bool TakeBack(const std::string& target);
  // After PutInPlaceOf: removes the old file's name (this one's), the old
  // text going with it. A failure is returned as its message ("" when
  // removed); the name then stays, for the next run to remove.
  std::string RemoveReplaced();
  // Puts this finished file (the old text) under the backup's name `name`
  // so that it can be taken back: an older backup there is exchanged with
  // it and waits under this one's name (see SwapByRenames for a disk that
  // cannot exchange two names), a free name is taken by a rename that never
  // replaces.
  void PutAsBackup(const std::string& name);
  // Undoes PutAsBackup: the older backup under `name` again, or the name
  // free again. False where that failed.
  bool TakeBackBackup(const std::string& name);
  // After an exchange that could not be taken back, this name holds a text
  // that may be the only copy: it is renamed to NAME.zundrel-XXXXXX.kept,
  // which no later run removes as a leftover (left as it is where that
  // fails).
  void SetAside();
  // Leaves the file under its name when this goes out of scope: it holds
  // the only copy of a text.
  void Keep() { renamed_ = true; }
  // True once this one's name holds the old file.
  bool exchanged() const { return exchanged_; }
  const std::string& path() const { return path_; }

 private:
  // Exchanges this one's name and `name` where the disk cannot do it in one
  // step (Windows): the file at `name` is renamed to a free work file name
  // beside `near`, which is this one's name from then on, and this one
  // takes `name`. Each file has a name all along; neither rename replaces a
  // file. A failure is thrown with both names as they were, where the
  // first rename can be undone.
  void SwapByRenames(const std::string& name);

  FileSystem& files_;
  Interruptions* interruptions_;
  std::string near_;
  std::string path_;
  int handle_ = -1;
  bool renamed_ = false;
  bool exchanged_ = false;
  bool took_free_name_ = false;
};

// Whether `target` (and the `backup`, if any) may be replaced: a file
// without write permission, or a read-only backup, is not, even where the
// host would allow it (the read-only attribute is honoured, as the DOS run
// honours it). Throws ReplaceFailure.
void CheckReplaceable(FileSystem& files, const std::string& target, const std::string* backup);

// Replaces the file `target` (no symbolic link) with the finished
// `formatted` so that it is at every moment either the old file or the
// complete new one; with a `backup` path, the finished `kept` (the old
// text) takes the backup's name first, an older backup there waiting under
// kept's name until the file is replaced and removed then (PutAsBackup):
// a refused or failed replace takes that back, so that it leaves no new
// backup and the older one as it was. Just before the renames the target
// must still be the file `read` (same file, size, modification and change
// time), or nothing is replaced; the renames wait for `interruptions`
// (none when null). Throws ReplaceFailure (the message says where each text
// is), or HostError for a failure of the host before anything was renamed;
// on any failure the work files that hold no other text go when they go
// out of scope. Returns a warning for the path ("" for none): the file is
// replaced, but the old text's name could not be removed.
std::string ReplaceWithWorkFile(FileSystem& files, const std::string& target, WorkFile& formatted,
                                const std::string* backup, WorkFile* kept, const FileSystem::Identity& read,
                                Interruptions* interruptions = nullptr);

#endif  // ZUNDREL_TOOL_FILE_REPLACE_H_
