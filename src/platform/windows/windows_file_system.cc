#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/run_error.h"
#include "platform/windows/wide_text.h"

namespace {

// A name with a NUL inside would name another file once Win32 stops at it.
std::wstring HostPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw RunError{kBadFileName};
  return WideFromUtf8(path.empty() ? std::string(".") : path);
}

[[noreturn]] void Fail(DWORD error) { throw RunError{RunErrorForWin32(error)}; }
[[noreturn]] void FailLast() { Fail(GetLastError()); }

constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

}  // namespace

int RunErrorForWin32(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_CANNOT_MAKE: return kPathFileAccessError;
    // Another program holds the file: DOS's share violation.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return kPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, missing from older headers
      return kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyFiles;
    case ERROR_NOT_SAME_DEVICE: return kRenameAcrossDisks;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY: return kFileAlreadyExists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER: return kBadFileName;
    case ERROR_BUSY:
    case ERROR_USER_MAPPED_FILE: return kFileAlreadyOpen;
    case ERROR_NOT_READY: return kDiskNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND: return kDiskMediaError;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
    case ERROR_BAD_DEVICE: return kDeviceUnavailable;
    case ERROR_SEM_TIMEOUT: return kDeviceTimeout;
    default: return kDeviceIoError;
  }
}

WindowsFileSystem::~WindowsFileSystem() {
  for (auto& [number, handle] : handles_) CloseHandle(handle);
}

void* WindowsFileSystem::HandleOf(int handle) const {
  auto it = handles_.find(handle);
  if (it == handles_.end()) throw RunError{kBadFileNameOrNumber};
  return it->second;
}

int WindowsFileSystem::Keep(void* handle) {
  int number = next_++;
  handles_[number] = handle;
  return number;
}

std::vector<std::string> WindowsFileSystem::ListDirectory(const std::string& dir) {
  std::wstring pattern = HostPath(dir) + L"\\*";
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A folder that is missing, or no folder, is "Path not found".
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_DIRECTORY) error = ERROR_PATH_NOT_FOUND;
    Fail(error);
  }
  std::vector<std::string> names;
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
  } while (FindNextFileW(find, &entry));
  DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) Fail(error);
  std::sort(names.begin(), names.end());
  return names;
}

FileSystem::Kind WindowsFileSystem::KindOf(const std::string& path) {
  DWORD attributes = GetFileAttributesW(HostPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::kMissing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::kDirectory : Kind::kFile;
}

bool WindowsFileSystem::IsWritable(const std::string& path) {
  DWORD attributes = GetFileAttributesW(HostPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

int WindowsFileSystem::OpenRead(const std::string& path) {
  // Others may go on reading and writing it, as on DOS without SHARE. A
  // folder cannot be opened this way: "Path/File access error".
  HANDLE file = CreateFileW(HostPath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) FailLast();
  return Keep(file);
}

int WindowsFileSystem::Create(const std::string& path) {
  // Nobody else writes it while it is being written.
  HANDLE file = CreateFileW(HostPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) FailLast();
  return Keep(file);
}

size_t WindowsFileSystem::Read(int handle, char* buffer, size_t size) {
  DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD got = 0;
  if (!ReadFile(HandleOf(handle), buffer, wanted, &got, nullptr)) {
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    Fail(error);
  }
  return got;
}

void WindowsFileSystem::Write(int handle, const char* data, size_t size) {
  HANDLE file = HandleOf(handle);
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) FailLast();
    if (written == 0) Fail(ERROR_DISK_FULL);
    data += written;
    size -= written;
  }
}

void WindowsFileSystem::Sync(int handle) {
  if (FlushFileBuffers(HandleOf(handle))) return;
  DWORD error = GetLastError();
  // A device or pipe has nothing to flush.
  if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return;
  Fail(error);
}

void WindowsFileSystem::Close(int handle) {
  HANDLE file = HandleOf(handle);
  handles_.erase(handle);
  if (!CloseHandle(file)) FailLast();
}

void WindowsFileSystem::Remove(const std::string& path) {
  // DeleteFileW refuses a read-only file, as DOS did.
  if (!DeleteFileW(HostPath(path).c_str())) FailLast();
}

void WindowsFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing `to` is an error; write
  // through, so the new names are on the disk when the call returns.
  if (!MoveFileExW(HostPath(from).c_str(), HostPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
    FailLast();
}

void WindowsFileSystem::SyncDirectory(const std::string&) {
  // Nothing to do: the renames were written through.
}

void WindowsFileSystem::CopyPermissions(const std::string& from, const std::string& to) {
  DWORD source = GetFileAttributesW(HostPath(from).c_str());
  DWORD target = GetFileAttributesW(HostPath(to).c_str());
  if (source == INVALID_FILE_ATTRIBUTES || target == INVALID_FILE_ATTRIBUTES) return;
  DWORD wanted = (target & ~kCopiedAttributes) | (source & kCopiedAttributes);
  if (wanted != target) SetFileAttributesW(HostPath(to).c_str(), wanted);
}
