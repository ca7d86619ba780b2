#ifndef ZUNDREL_DOS_DOS_FILES_H_
#define ZUNDREL_DOS_DOS_FILES_H_

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_names.h"
#include "dos/dos_host_error.h"
#include "host/file_system.h"

class Interruptions;
class TextReader;
class TextWriter;

// Text files under DOS file numbers and DOS names: a name is matched
// without regard to letter case, files made beside it keep its spelling,
// the read-only attribute is honoured. Failures are thrown as RunError
// with the number DOS would give.
class DosFiles {
 public:
  static constexpr int kHighestFileNumber = 15;

  // `interruptions`: a file made by OpenForWriting is removed by them
  // should the program be ended while it is this table's (none when null).
  explicit DosFiles(FileSystem& files, Interruptions* interruptions = nullptr);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  void OpenForReading(const std::string& name, int file_number);
  // Takes the lock every run takes on a file it will replace, for the
  // file open for reading as `file_number`, and keeps what that file is.
  // RunError 70 when another run holds it, or when the name no longer
  // names the file that was opened. Held until ReleaseLock.
  void LockForRun(int file_number);
  // RunError 75 unless `name` still names the locked file, unchanged
  // since it was opened.
  void CheckLockedFileUnchanged(const std::string& name);
  void ReleaseLock();
  // Makes a new file, never through a link: a file of that name that this
  // program may have left (one of ours, of one name) is replaced, and
  // anything else there (a link of either kind, another's file, a folder)
  // is RunError 75, touching nothing. With `like_file_number`, a file open
  // for reading, the new file is born with that one's permissions, owner,
  // attributes and ACLs.
  void OpenForWriting(const std::string& name, int file_number, int like_file_number = 0);
  std::string ReadLine(int file_number);
  // The reader of a file open for reading, for a caller that reads it a
  // line at a time itself; it stays this table's.
  TextReader& Reader(int file_number);
  void WriteLine(int file_number, std::string_view text);
  // Lines, each ending in CR LF, as WriteLine would write them one by one;
  // their bytes are lent with `holder` and go to the file uncopied
  // (TextWriter::WriteLines). `before_block` is told, before each block
  // goes to the file, how many bytes of `lines` have been taken.
  void WriteLines(int file_number, std::string_view lines, std::shared_ptr<const void> holder,
                  const std::function<void(size_t)>& before_block);
  bool AtEndOfFile(int file_number);
  // Appends to `to` what follows the Ctrl-Z that ended `from`, when that is
  // more than further Ctrl-Z characters.
  void CopyRestAfterEndMark(int from, int to);
  void Close(int file_number);
  // Closes every file even when one fails; returns the first failure's
  // number, or 0.
  int CloseAll();

  void Delete(const std::string& name);
  void Rename(const std::string& old_name, const std::string& new_name);
  // Gives the file `old_name` the second name `new_name`, which must be
  // free (RunError 58). False, with nothing done, where the disk has no
  // hard links.
  bool Link(const std::string& old_name, const std::string& new_name);
  // Renames `old_name` over `new_name` in one atomic step.
  void Replace(const std::string& old_name, const std::string& new_name);
  // Puts `work_name` in the place of `target_name` in one call of the host,
  // keeping what the disk keeps of the old file (attributes, ACLs, owner,
  // ...), and the old file at `backup_name`, which must be free (RunError
  // 58). False, with nothing done, where the disk has no such call.
  bool ReplaceKeepingBackup(const std::string& work_name, const std::string& target_name,
                            const std::string& backup_name);
  // Gives file `to` the host permissions of file `from`; best effort, as
  // DOS has nothing of the kind to fail.
  void CopyPermissions(const std::string& from, const std::string& to);
  // Swaps `work_name` with the locked file `locked_name` in one step, then
  // checks that the file now at `work_name` is the locked one, unchanged
  // since it was read; if not, or if it cannot be looked at, swaps them
  // back: RunError 75 (or the look's error). That name, the old file's
  // second one, then goes; a failure to remove it is no failure of the
  // swap, only a warning (see TakeWarnings). False, with nothing done,
  // where the disk cannot swap two names.
  bool ExchangeWithLocked(const std::string& work_name, const std::string& locked_name);
  // Removes the file `name` when it is still the one this table made
  // under that name (never a file put there since, by a swap or by another
  // program); a failure is ignored.
  void RemoveMade(const std::string& name);
  // When `name` (the source, locked) is a symbolic link, the run works
  // through it from now on: the file it leads to, which must be the locked
  // one (else RunError 70), is the one replaced, and the link stays a
  // link. The work file `work_name` is then made beside that file, on its
  // disk, so that it can take the file's place in one step wherever the
  // link is: under the name a run on that file itself gives its work file
  // ("target.@$@" beside target.bas; "notes.txt.@$@" beside a file of
  // another extension), the same name under the same lock.
  void FollowLinkedSource(const std::string& name, const std::string& work_name);
  // Whether FollowLinkedSource found a link.
  bool SourceIsLinked() const { return !link_path_.empty(); }
  // For a linked source whose file can get no second name beside the
  // link (it is on another disk): makes `backup_name`, which must be free
  // (RunError 58), a file of its own holding the locked source
  // `source_name`'s text. The bytes are copied into a new file under the
  // work file's name beside the link (free, as the work file is beside the
  // source's file; one left by an earlier run is replaced, as
  // OpenForWriting replaces it), born like the source, made durable, and
  // only then given the backup's name. RunError 75 when the source is no
  // longer the locked file, unchanged.
  void CopyAsBackup(const std::string& source_name, const std::string& backup_name);
  // Removes `backup_name` when it is the copy CopyAsBackup made and
  // `source_name` still holds the locked text, unchanged: a failed swap
  // leaves no new backup. A failure is ignored.
  void RemoveBackupCopy(const std::string& backup_name, const std::string& source_name);
  // What went wrong without failing the run, for the user to know.
  std::vector<std::string> TakeWarnings() { return std::move(warnings_); }
  // Removes the name `name` when it is a second name of the file `of`
  // (a hard link, no symbolic one): no text goes with it. A failure is
  // ignored.
  void RemoveSecondName(const std::string& name, const std::string& of);
  // RunError 64 where the host finds names without regard to letter case
  // and `name` (a DOS name) is one name with two entries of its folder
  // apart from case: either may be the one a call on it reaches.
  void RefuseCaseTwins(const std::string& name);

 private:
  struct OpenFile;
  OpenFile& Slot(int file_number);
  void CheckSlotFree(int file_number) const;
  OpenFile& FillSlot(int file_number, const std::string& host_path, int handle);
  [[noreturn]] void RaiseMissing(const std::string& host_path);
  bool IsOpen(const std::string& host_path) const;
  // The name `host_path` no longer holds a file this table made (it was
  // renamed or swapped away): the interruptions leave it alone.
  void Unwatch(const std::string& host_path);
  // The host path of a DOS name, the linked source's target for its link.
  std::string Resolve(const std::string& name);
  void Watch(const std::string& host_path);
  void CloseOpenFile(OpenFile& file);

  // The host's files with their failures as DOS's run errors.
  DosHostFiles host_files_;
  FileSystem& files_;
  Interruptions* interruptions_;
  std::vector<std::string> warnings_;
  // The linked source's link and the file it leads to, and the work
  // file's name beside the link and beside that file (FollowLinkedSource).
  std::string link_path_, link_target_, work_beside_link_, work_beside_target_;
  // The backup CopyAsBackup made, and which file it is.
  std::string backup_copy_;
  FileSystem::Identity backup_copy_made_;
  int lock_ = -1;
  FileSystem::Identity locked_;
  // The files this table made, by host path: which file each is.
  std::vector<std::pair<std::string, FileSystem::Identity>> made_;
  std::array<std::unique_ptr<OpenFile>, kHighestFileNumber + 1> open_;
  Spelling spelling_;
};

#endif  // ZUNDREL_DOS_DOS_FILES_H_
