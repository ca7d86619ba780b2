#ifndef ZUNDREL_DOS_DOS_HOST_ERROR_H_
#define ZUNDREL_DOS_DOS_HOST_ERROR_H_

#include <cstddef>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host_error.h"

// The number DOS would have given for a host error: the DOS run shows
// every failure of the host as one of BASIC's run errors.
int DosErrorNumber(const HostError& error);

// The host's files as the DOS runtime sees them: every call passed on, a
// HostError thrown as the RunError of its DOS number, and a look at a name
// that fails for any reason (a folder that may not be searched too) a
// missing file, as DOS knows no other answer. Every call of the interface
// is passed on (each is pure in FileSystem, so the compiler holds this
// class to all of them).
class DosHostFiles final : public FileSystem {
 public:
  explicit DosHostFiles(FileSystem& host) : host_(host) {}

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
  size_t Read(int handle, char* buffer, size_t size) override;
  size_t ReadAt(int handle, uint64_t offset, char* buffer, size_t size) override;
  void Write(int handle, const char* data, size_t size) override;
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
  bool ReplaceKeepingMetadata(const std::string& replacement, const std::string& target,
                              const std::string& backup) override;
  bool OffersReplaceKeepingMetadata() override;
  bool Exchange(const std::string& a, const std::string& b) override;
  void SyncDirectory(const std::string& dir) override;
  void CopyPermissions(const std::string& from, const std::string& to) override;
  bool SameNameIgnoringCase(const std::string& a, const std::string& b) override;
  bool IgnoresCase() override;
  std::string AsTheHostReadsIt(const std::string& path) override;
  bool RemoveLeftover(const std::string& path) override;
  std::string TemporaryFolder() override;
  std::string ShownPath(const std::string& path) override;

 private:
  FileSystem& host_;
};

#endif  // ZUNDREL_DOS_DOS_HOST_ERROR_H_
