#ifndef ZUNDREL_PLATFORM_FAKE_MEMORY_FILE_SYSTEM_H_
#define ZUNDREL_PLATFORM_FAKE_MEMORY_FILE_SYSTEM_H_

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

// Files held in memory, with faults that a test can inject into any
// operation. Written bytes reach the file at once, so after a failure the
// file shows exactly what got through.
class MemoryFileSystem : public FileSystem {
 public:
  struct File {
    std::string data;
    bool writable = true;
  };
  // Makes operation `op` ("list", "open", "create", "read", "write",
  // "sync", "close", "remove", "rename") fail with run error `error` on a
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
  // Bytes that may still be written before the disk is full; -1: no limit.
  long long space_left = -1;
  // "op path" for every call, in order.
  std::vector<std::string> log;

  // Test setup and inspection, by host path.
  void Put(const std::string& path, const std::string& data,
           bool writable = true);
  bool Has(const std::string& path) const;
  const std::string& Data(const std::string& path) const;

  std::vector<std::string> ListDirectory(const std::string& dir) override;
  Kind KindOf(const std::string& path) override;
  Kind KindOfEntry(const std::string& path) override;
  std::string ResolveLinks(const std::string& path) override;
  bool IsWritable(const std::string& path) override;
  int OpenRead(const std::string& path) override;
  int Create(const std::string& path) override;
  int CreateNew(const std::string& path) override;
  size_t Read(int handle, char* buffer, size_t size) override;
  void Write(int handle, const char* data, size_t size) override;
  void Sync(int handle) override;
  void Close(int handle) override;
  void Remove(const std::string& path) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void RenameReplace(const std::string& from, const std::string& to) override;
  void SyncDirectory(const std::string& dir) override;
  void CopyPermissions(const std::string& from, const std::string& to) override;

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

  // The pass reads its source on a thread of its own.
  mutable std::recursive_mutex mutex_;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
};

#endif  // ZUNDREL_PLATFORM_FAKE_MEMORY_FILE_SYSTEM_H_
