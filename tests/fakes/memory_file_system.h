#ifndef ZUNDREL_TESTS_FAKES_MEMORY_FILE_SYSTEM_H_
#define ZUNDREL_TESTS_FAKES_MEMORY_FILE_SYSTEM_H_

#include <functional>
#include <map>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/posix_names_file_system.h"

// Files held in memory, with faults that a test can inject into any
// operation. Written bytes reach the file at once, so after a failure the
// file shows exactly what got through.
class MemoryFileSystem : public PosixNamesFileSystem {
 public:
  struct File {
    std::string data;
    bool writable = true;
    // Which file this is, and how often it was changed: its identity.
    uint64_t id = 0;
    uint64_t changes = 0;
    // Its change time: moved by every change, a rename and a new name too.
    uint64_t stamp = 0;
    // Owner, group, permissions, attributes: what CreateNewLike carries
    // over from the source.
    std::string metadata;
    // Owned by another user than the one the program runs as.
    bool foreign = false;
  };
  // Makes operation `op` ("list", "open", "create", "read", "write",
  // "sync", "close", "remove", "rename", "lock", "link", "replace",
  // "exchange", "look": the identity of a path) fail with run error `error` on a
  // path whose last component matches `name` (ignoring case; empty for any
  // path), after `pass` calls that succeed.
  struct Fault {
    std::string op;
    std::string name;
    int error;
    int pass = 0;
  };

  std::map<std::string, File> files;
  std::set<std::string> directories;
  // Symbolic links: the link's path and what it holds (relative to its
  // directory unless absolute).
  std::map<std::string, std::string> links;
  std::vector<Fault> faults;
  // What each file removed held when it went, by normalized path (the last
  // removal of that path).
  std::map<std::string, std::string> removed;
  // Bytes that may still be written before the disk is full; -1: no limit.
  long long space_left = -1;
  // The files made by CreateScratch.
  std::set<std::string> scratch;
  // "op path" for every call, in order.
  std::vector<std::string> log;
  // Called with "op path" at every call, before any fault: lets a test act
  // as another program at a chosen moment. Free to change the files.
  std::function<void(const std::string& op, const std::string& path)> on_call;
  // False for a file system without hard links, as FAT has none.
  bool hard_links = true;
  // False for a file system that cannot exchange two names in one step.
  bool exchange = true;

  // Test setup and inspection, by host path. Put makes a new file, as an
  // editor that saves by renaming a new file over the old one does.
  void Put(const std::string& path, const std::string& data,
           bool writable = true);
  // Rewrites a file in place: the same file with new contents.
  void Rewrite(const std::string& path, const std::string& data);
  // The same, with the modification time put back afterwards: only the
  // change time moves.
  void RewriteKeepingTime(const std::string& path, const std::string& data);
  // True while a lock on the file is held.
  bool Locked(const std::string& path) const;
  bool Has(const std::string& path) const;
  const std::string& Data(const std::string& path) const;

  std::vector<std::string> ListDirectory(const std::string& dir) override;
  Kind KindOf(const std::string& path) override;
  Kind KindOfEntry(const std::string& path) override;
  std::string ResolveLinks(const std::string& path) override;
  bool IsWritable(const std::string& path) override;
  int OpenRead(const std::string& path) override;
  // Not of the interface: makes the file, or empties one there, for a test.
  int Create(const std::string& path);
  int CreateNew(const std::string& path) override;
  int CreateNewLike(const std::string& path, int like_handle) override;
  // As CreateNew; its path is kept in `scratch`.
  int CreateScratch(const std::string& path) override;
  bool IsOwnPlainFile(const std::string& path, int like_handle) override;
  bool RemoveLeftover(const std::string& path) override;
  size_t Read(int handle, char* buffer, size_t size) override;
  // As Read, from `offset`, without moving the handle's place.
  size_t ReadAt(int handle, uint64_t offset, char* buffer, size_t size) override;
  void Write(int handle, const char* data, size_t size) override;
  // One write of the joined bytes (one "write" for the faults); the holder
  // goes at once.
  void WritePieces(int handle, std::span<const std::string_view> pieces,
                   std::shared_ptr<const void> holder) override;
  void Sync(int handle) override;
  void Close(int handle) override;
  Identity IdentityOf(int handle) override;
  Identity IdentityOfPath(const std::string& path) override;
  int Lock(const std::string& path) override;
  void Unlock(int lock) override;
  void Remove(const std::string& path) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  bool Link(const std::string& from, const std::string& to) override;
  void RenameReplace(const std::string& from, const std::string& to) override;
  bool Exchange(const std::string& a, const std::string& b) override;
  void SyncDirectory(const std::string& dir) override;
  void CopyPermissions(const std::string& from, const std::string& to) override;
  std::string TemporaryFolder() override { return ""; }

  static std::string Normalize(const std::string& path);

 private:
  struct Handle {
    std::string path;
    size_t position = 0;
  };
  void Check(const std::string& op, const std::string& path);
  bool DirectoryExists(const std::string& dir) const;
  // The normalized path with the links of its last component followed.
  std::string Follow(const std::string& path) const;
  Handle& HandleOf(int handle);

  // Calls may come from several threads, as the interface allows.
  mutable std::recursive_mutex mutex_;
  Identity IdentityOfFile(const File& file) const;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  uint64_t next_id_ = 1;
  uint64_t next_stamp_ = 1;
  // The file id of each lock held, by lock handle.
  std::map<int, uint64_t> locks_;
};

#endif  // ZUNDREL_TESTS_FAKES_MEMORY_FILE_SYSTEM_H_
