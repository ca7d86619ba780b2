#ifndef ZUNDREL_PLATFORM_FILE_SYSTEM_H_
#define ZUNDREL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <string>
#include <vector>

// The host's files, addressed by host paths ("dir/sub/name"). Every failure
// is thrown as a RunError carrying the number that DOS would have given.
// A real implementation works on the disk; an in-memory one lets tests
// inject faults into any operation. Like the kernel, an implementation
// takes calls on different handles from different threads at once.
class FileSystem {
 public:
  enum class Kind { kMissing, kFile, kDirectory };

  virtual ~FileSystem() = default;

  // Names in a directory ("" is the current directory).
  virtual std::vector<std::string> ListDirectory(const std::string& dir) = 0;
  virtual Kind KindOf(const std::string& path) = 0;
  // False for a file without write permission: the read-only attribute.
  virtual bool IsWritable(const std::string& path) = 0;

  virtual int OpenRead(const std::string& path) = 0;
  // Creates the file, or empties an existing one.
  virtual int Create(const std::string& path) = 0;
  // Returns 0 at the end of the file.
  virtual size_t Read(int handle, char* buffer, size_t size) = 0;
  virtual void Write(int handle, const char* data, size_t size) = 0;
  // Makes what was written durable.
  virtual void Sync(int handle) = 0;
  virtual void Close(int handle) = 0;

  virtual void Remove(const std::string& path) = 0;
  // Never replaces an existing `to`; atomic.
  virtual void RenameNoReplace(const std::string& from,
                               const std::string& to) = 0;
  // Makes the renames in a directory durable.
  virtual void SyncDirectory(const std::string& dir) = 0;
  // Gives `to` the permissions of `from`, so a formatted file keeps those
  // of the source. Best effort.
  virtual void CopyPermissions(const std::string& from,
                               const std::string& to) = 0;
};

#endif  // ZUNDREL_PLATFORM_FILE_SYSTEM_H_
