#ifndef ZUNDREL_HOST_WINDOWS_WINDOWS_FILE_SYSTEM_H_
#define ZUNDREL_HOST_WINDOWS_WINDOWS_FILE_SYSTEM_H_

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "host/file_system.h"
#include "host/host_error.h"

// The disk through Win32 calls with wide-character paths, Win32 errors
// mapped onto DOS run errors. Names already match without regard to case,
// as Windows compares them. A path of 248 characters or more is passed as
// its full path with the "\\?\" prefix, so that it reaches its file; one
// that has the prefix already is passed exactly.
// Symbolic links and junctions are the links; the lock is a byte-range
// lock far beyond any file's end, so that it keeps other runs out without
// stopping anyone's reads and writes.
class WindowsFileSystem : public FileSystem {
 public:
  WindowsFileSystem() = default;
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  std::vector<std::string> ListDirectory(const std::string& dir) override;
  Kind KindOf(const std::string& path) override;
  Kind KindOfEntry(const std::string& path) override;
  std::string ResolveLinks(const std::string& path) override;
  bool IsWritable(const std::string& path) override;
  int OpenRead(const std::string& path) override;
  int CreateNew(const std::string& path) override;
  int CreateNewLike(const std::string& path, int like_handle) override;
  // A new file, as CreateNew makes it, open for reading and writing and
  // shared with nobody: no other program opens it while it is read back
  // through this handle. Temporary (kept in the cache, not written out
  // where it fits) and deleted on close: Windows removes it with its
  // handle however the run ends, killed too.
  int CreateScratch(const std::string& path) override;
  bool IsOwnPlainFile(const std::string& path, int like_handle) override;
  size_t Read(int handle, char* buffer, size_t size) override;
  // From the offset given, moving the handle's place to the end of what it
  // read.
  size_t ReadAt(int handle, uint64_t offset, char* buffer, size_t size) override;
  void Write(int handle, const char* data, size_t size) override;
  // Each piece written in turn: the bytes are written before it returns.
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
  bool OffersReplaceKeepingMetadata() override { return true; }
  bool Exchange(const std::string& a, const std::string& b) override;
  void SyncDirectory(const std::string& dir) override;
  void CopyPermissions(const std::string& from, const std::string& to) override;
  // The user's temporary folder (GetTempPathW: TMP, else TEMP, which
  // Windows sets to one in the user's profile, kept to the user by its
  // ACL; else the profile itself), with "/" for each
  // "\\" and none at the end; "" where Windows gives none.
  std::string TemporaryFolder() override;
  // Opened shared with nobody, which fails while any other handle reads or
  // writes the file: a living run has each work file it makes open while
  // it writes it (and holds the lock of the file it was made for, which
  // the caller takes, until the work file is gone). Then looked at and
  // deleted through that one handle, the entry itself and never what a
  // link leads to: a plain disk file of one name (no folder, link or
  // device) owned by the user, the read-only attribute no hindrance, as
  // for unlink.
  bool RemoveLeftover(const std::string& path) override;
  bool SameNameIgnoringCase(const std::string& a, const std::string& b) override;
  bool IgnoresCase() override;
  std::string AsTheHostReadsIt(const std::string& path) override;
  std::string ShownPath(const std::string& path) override;

 protected:
  // The replace itself: ReplaceFileW on the full paths, with the backup
  // name the old file is to take; ERROR_SUCCESS (0) or the error Windows
  // gave. Everything around it (the read-only attribute, the lock, the
  // recovery of a replace that stopped half way) is ReplaceKeepingMetadata's.
  virtual unsigned long ReplaceCall(const std::wstring& replaced, const std::wstring& replacement,
                                    const std::wstring& backup);

 private:
  // Win32 handles (HANDLE) by the numbers handed out.
  void* HandleOf(int handle) const;
  int Keep(void* handle);
  // Gives back the locks this run holds on the file at `path`: Windows
  // cannot replace a file that a handle, a lock's among them, holds open.
  bool ReleaseLocksOn(const std::string& path);

  // Calls on different handles come from different threads.
  mutable std::mutex mutex_;
  std::map<int, void*> handles_;
  // The locks' handles and which file each is on (volume, file index).
  std::map<int, std::pair<uint64_t, uint64_t>> locks_;
  int next_ = 1;
};

// The host error of a Win32 error code, met in `operation` on `path`.
HostError HostErrorForWin32(unsigned long error, const std::string& operation, const std::string& path);

#endif  // ZUNDREL_HOST_WINDOWS_WINDOWS_FILE_SYSTEM_H_
