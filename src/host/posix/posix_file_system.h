#ifndef ZUNDREL_HOST_POSIX_POSIX_FILE_SYSTEM_H_
#define ZUNDREL_HOST_POSIX_POSIX_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "host/posix_names_file_system.h"
#include "host/host_error.h"

class BackgroundWriter;

// The host's disk through POSIX calls, errno mapped onto DOS run errors.
class PosixFileSystem : public PosixNamesFileSystem {
 public:
  PosixFileSystem();
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::vector<std::string> ListDirectory(const std::string& dir) override;
  Kind KindOf(const std::string& path) override;
  Kind KindOfEntry(const std::string& path) override;
  std::string ResolveLinks(const std::string& path) override;
  bool IsWritable(const std::string& path) override;
  int OpenRead(const std::string& path) override;
  int CreateNew(const std::string& path) override;
  int CreateNewLike(const std::string& path, int like_handle) override;
  int CreateScratch(const std::string& path) override;
  bool IsOwnPlainFile(const std::string& path, int like_handle) override;
  bool RemoveLeftover(const std::string& path) override;
  std::string TemporaryFolder() override;
  size_t Read(int handle, char* buffer, size_t size) override;
  size_t ReadAt(int handle, uint64_t offset, char* buffer, size_t size) override;
  void Write(int handle, const char* data, size_t size) override;
  void WritePieces(int handle, std::span<const std::string_view> pieces,
                   std::shared_ptr<const void> holder) override;
  void WriteNow(int handle, const char* data, size_t size) override;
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

 private:
  // The writer of a file being written, made by its first write; null when
  // the file is written directly.
  BackgroundWriter* WriterFor(int handle);
  // Waits for the file's writer to finish; its first error, or 0.
  int FinishWriter(int handle);

  // The files being written, each with the thread that hands its blocks to
  // the kernel. Null where no thread could be started: that file is
  // written directly. Calls on different handles come from several threads:
  // the map is used under the mutex, and each writer by its handle's caller
  // alone, outside it.
  // Writers whose file is finished wait in `idle_writers_` for the next
  // one: a run that writes many files starts a thread for each file it
  // writes at once, not for each file.
  std::mutex writers_mutex_;
  std::map<int, std::unique_ptr<BackgroundWriter>> writers_;
  std::vector<std::unique_ptr<BackgroundWriter>> idle_writers_;
  // The open scratch files (CreateScratch), under the same mutex: written
  // directly, and flushed only by a Sync.
  std::set<int> scratch_;
};

// The host error of an errno, met in `operation` on `path`.
HostError HostErrorForErrno(int error, const std::string& operation, const std::string& path);

#endif  // ZUNDREL_HOST_POSIX_POSIX_FILE_SYSTEM_H_
