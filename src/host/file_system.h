#ifndef ZUNDREL_HOST_FILE_SYSTEM_H_
#define ZUNDREL_HOST_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "base/run_error.h"
#include "host/host_error.h"

// The host's files, addressed by host paths ("dir/sub/name"). Every failure
// is thrown as a HostError (host/host_error.h): what happened, the host's
// own code, the operation and the path.
// A real implementation works on the disk; an in-memory one lets tests
// inject faults into any operation. Like the kernel, an implementation
// takes calls on different handles from different threads at once.
// Every call is pure virtual, so that the compiler holds each
// implementation, and the DOS runtime's DosHostFiles that passes each call
// on, to the whole interface.
// A replace that failed part way with neither text at the target's name:
// where each text is now (a path, or "" where that text is gone). Nothing
// may remove either name: each may hold the only copy of its text.
struct ReplaceLeftApart : HostError {
  std::string old_text_at;
  std::string new_text_at;
};

class FileSystem {
 public:
  // kLink only from KindOfEntry: KindOf follows symbolic links. kOther is a
  // device, a pipe or a socket: always from KindOfEntry; from KindOf where
  // the host tells it by the name (Windows: "CON", "aux.bas", "\\.\pipe\x"),
  // which on POSIX calls all that is no folder a file.
  // kMissing only where no entry has the name (or a name on the way is no
  // folder): a look that fails otherwise, such as in a folder that may not
  // be searched, throws HostError.
  enum class Kind { kMissing, kFile, kDirectory, kLink, kOther };

  // Which file a name or handle stands for, and in which state: two
  // identities are equal only for the same file with the same size,
  // modification time and change time. The change time moves with every
  // change, one that puts the modification time back too, and with a
  // rename or a new name of the file.
  struct Identity {
    uint64_t device = 0;
    uint64_t file = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const Identity&) const = default;
    // The same file with the same size and modification time, whatever
    // its change time: what a rename of an unchanged file leaves.
    bool SameContents(const Identity& other) const {
      return device == other.device && file == other.file && size == other.size &&
             modified == other.modified;
    }
  };

  virtual ~FileSystem() = default;

  // Names in a directory ("" is the current directory).
  virtual std::vector<std::string> ListDirectory(const std::string& dir) = 0;
  virtual Kind KindOf(const std::string& path) = 0;
  // The entry itself: kLink for a symbolic link, which is not followed.
  virtual Kind KindOfEntry(const std::string& path) = 0;
  // The path of the file that `path` leads to through symbolic links
  // (`path` itself when it is no link). HostError when a link leads nowhere.
  virtual std::string ResolveLinks(const std::string& path) = 0;
  // False for a file without write permission: the read-only attribute.
  virtual bool IsWritable(const std::string& path) = 0;

  virtual int OpenRead(const std::string& path) = 0;
  // Creates a file that did not exist: HostErrorKind::kExists when the name is taken,
  // by a symbolic link too (never followed).
  virtual int CreateNew(const std::string& path) = 0;
  // As CreateNew, and the new file is born with what the open file
  // `like_handle` has, before a byte is written: its permission bits (never
  // wider at any moment), its owner and group where the user may set them
  // (root; the source's owner its group), its extended attributes and ACLs.
  // A HostError when any of them cannot be carried over; the new file is
  // removed then.
  virtual int CreateNewLike(const std::string& path, int like_handle) = 0;
  // As CreateNew, for a private file that only this run reads back, and
  // that goes when the run is done (a spill of standard input): readable
  // by the user alone, and never flushed to stable storage on the way:
  // what it holds is of use only while the run goes on. Open for reading
  // too: it is read back through this handle (ReadAt), never opened again
  // by its name, so that a host may keep everyone else out of it and
  // remove it with its last handle, however the run ends.
  virtual int CreateScratch(const std::string& path) = 0;
  // True for a regular file of one name (no symbolic link, no second hard
  // link) owned by the user the program runs as or by the owner of the
  // open file `like_handle` (-1: none): a file the program may have left
  // beside it.
  virtual bool IsOwnPlainFile(const std::string& path, int like_handle) = 0;
  // Removes `path`, a work file an earlier run left, when it is a regular
  // file of one name owned by the user the program runs as and no living
  // run holds it (each holds a lock on the work files it makes while it
  // has them open); never anything else. True when it was removed.
  virtual bool RemoveLeftover(const std::string& path) = 0;
  // A folder for the program's private temporary files (the system's:
  // TMPDIR, else /tmp); "" where the host offers none.
  virtual std::string TemporaryFolder() = 0;
  // Returns 0 at the end of the file.
  virtual size_t Read(int handle, char* buffer, size_t size) = 0;
  // Up to `size` bytes from `offset` on (0 at or past the end), for a file
  // open for reading that is read only this way, from any number of
  // places at once; where a Read would go on after it is not kept.
  virtual size_t ReadAt(int handle, uint64_t offset, char* buffer, size_t size) = 0;
  virtual void Write(int handle, const char* data, size_t size) = 0;
  // The pieces, back to back, as one Write of their bytes joined. Their
  // bytes are handed over with `holder`, which keeps them as they are: the
  // file system may write them after the call returns (on a thread of its
  // own) and lets go of `holder` once it is done with them, so that no
  // copy is made on the way to the kernel. A failure shows up as for Write.
  virtual void WritePieces(int handle, std::span<const std::string_view> pieces,
                           std::shared_ptr<const void> holder) = 0;
  // As Write, but the bytes are written on the caller's thread, straight
  // from `data`, before it returns: no copy of them is made or kept. For a
  // caller that has nothing else to do meanwhile. A host that writes every
  // Write that way has it as Write.
  virtual void WriteNow(int handle, const char* data, size_t size) { Write(handle, data, size); }
  // Makes what was written durable.
  virtual void Sync(int handle) = 0;
  virtual void Close(int handle) = 0;
  virtual Identity IdentityOf(int handle) = 0;
  virtual Identity IdentityOfPath(const std::string& path) = 0;

  // An exclusive lock on the file, held until Unlock, that every run takes
  // before it changes the file; -1 when another holds it.
  virtual int Lock(const std::string& path) = 0;
  virtual void Unlock(int lock) = 0;

  virtual void Remove(const std::string& path) = 0;
  // Never replaces an existing `to`; atomic.
  virtual void RenameNoReplace(const std::string& from,
                               const std::string& to) = 0;
  // A second name `to` for the file `from`; never replaces an existing
  // `to`. False, with nothing done, where the file system has no hard links.
  virtual bool Link(const std::string& from, const std::string& to) = 0;
  // Replaces an existing `to` (a file); atomic.
  virtual void RenameReplace(const std::string& from,
                             const std::string& to) = 0;
  // Puts the file `replacement` in the place of the file `target` in one
  // call, the new file keeping what the disk keeps of the old one (its
  // attributes, the read-only one included, ACLs, streams, owner and
  // creation time); with a `backup` (a free name; "" for none), the old
  // file goes on under that name. False, with nothing done, where the
  // disk offers no such call, or where it cannot make it for this file
  // (another program holds it): then the renames it has are taken.
  // ReplaceLeftApart when the call failed part way and neither text could
  // be put back at `target`.
  virtual bool ReplaceKeepingMetadata(const std::string& replacement, const std::string& target,
                                      const std::string& backup) = 0;
  // Whether ReplaceKeepingMetadata can ever do its work on this host.
  virtual bool OffersReplaceKeepingMetadata() = 0;
  // Swaps the files named `a` and `b` in one atomic step. False, with
  // nothing done, where the file system cannot.
  virtual bool Exchange(const std::string& a, const std::string& b) = 0;
  // Makes the renames in a directory durable.
  virtual void SyncDirectory(const std::string& dir) = 0;
  // Gives `to` the permissions of `from`, so a formatted file keeps those
  // of the source. Best effort.
  virtual void CopyPermissions(const std::string& from,
                               const std::string& to) = 0;

  // Whether two entry names are one name apart from letter case, as this
  // host's disks compare them where they ignore case: the letters a to z
  // on POSIX, the system's own upper-case table on Windows.
  virtual bool SameNameIgnoringCase(const std::string& a, const std::string& b) = 0;
  // Whether every call finds a name without regard to letter case, so that
  // of two entries one name apart from case only one can be reached by its
  // name (Windows, also where the disk below keeps both, as Wine's does).
  virtual bool IgnoresCase() = 0;
  // `path` as this host reads it, before any other name is made from it:
  // on Windows with "/" for each "\\", the trailing blanks and dots Windows
  // drops taken off its names, and each 8.3 short name of an existing file
  // or folder as its long name ("LONG~GAD.BAS" is "LongProgramName.bas").
  // Unchanged where the host takes names as they are.
  virtual std::string AsTheHostReadsIt(const std::string& path) = 0;
  // A path as this host's users write it, for messages: on Windows with
  // "\\" for each "/" (none doubled where a "/" was put after a "\\" the
  // user typed). Unchanged elsewhere.
  virtual std::string ShownPath(const std::string& path) = 0;
};

// What a TextReader reads: the bytes of an open file, block by block.
inline auto ReadsFrom(FileSystem& files, int handle) {
  return [&files, handle](char* buffer, size_t size) { return files.Read(handle, buffer, size); };
}

#endif  // ZUNDREL_HOST_FILE_SYSTEM_H_
