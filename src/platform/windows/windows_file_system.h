#ifndef ZUNDREL_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_
#define ZUNDREL_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_

#include <map>

#include "platform/file_system.h"

// The disk through Win32 calls with wide-character paths, Win32 errors
// mapped onto DOS run errors. Names already match without regard to case.
class WindowsFileSystem : public FileSystem {
 public:
  WindowsFileSystem() = default;
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  std::vector<std::string> ListDirectory(const std::string& dir) override;
  Kind KindOf(const std::string& path) override;
  bool IsWritable(const std::string& path) override;
  int OpenRead(const std::string& path) override;
  int Create(const std::string& path) override;
  size_t Read(int handle, char* buffer, size_t size) override;
  void Write(int handle, const char* data, size_t size) override;
  void Sync(int handle) override;
  void Close(int handle) override;
  void Remove(const std::string& path) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void SyncDirectory(const std::string& dir) override;
  void CopyPermissions(const std::string& from, const std::string& to) override;

 private:
  // Win32 handles (HANDLE) by the numbers handed out.
  void* HandleOf(int handle) const;
  int Keep(void* handle);

  std::map<int, void*> handles_;
  int next_ = 1;
};

// The run error DOS would give for a Win32 error code.
int RunErrorForWin32(unsigned long error);

#endif  // ZUNDREL_PLATFORM_WINDOWS_WINDOWS_FILE_SYSTEM_H_
