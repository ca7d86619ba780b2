#include "host/windows/windows_file_system.h"

#include "host/host_error.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "base/run_error.h"
#include "host/windows/file_owner.h"
#include "host/windows/wide_text.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "\\?\" with either separator: a path that Windows takes exactly as
// given, without its 260-character limit (and without turning "/" into
// "\", or resolving "." and "..").
bool HasExactPrefix(const std::wstring& path) {
  return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'?' &&
         IsSeparator(path[3]);
}

// Past this length a path may not reach its file without the prefix (a
// folder's own limit is MAX_PATH less room for an 8.3 name).
constexpr size_t kLongPath = MAX_PATH - 12;

// A long path as the full, exact path: "\\?\C:\..." for a drive,
// "\\?\UNC\server\share\..." for a share; unchanged when it cannot be made
// one (a device, "\\.\...", stays as it is).
std::wstring ExactLongPath(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.size() >= 3 && full[0] == L'\\' && full[1] == L'\\' && full[2] != L'?' &&
      full[2] != L'.')
    return L"\\\\?\\UNC\\" + full.substr(2);
  return path;
}

// A path made full, for the calls that need to know its folder (Wine's
// ReplaceFileW makes its temporary file beside the name as given).
std::wstring FullPath(const std::wstring& path) {
  if (HasExactPrefix(path)) return path;
  const std::wstring exact = ExactLongPath(path);
  if (exact != path) return exact;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// A name with a NUL inside would name another file once Win32 stops at it.
std::wstring HostPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw HostError{HostErrorKind::kBadName, 0, "", path};
  std::wstring wide = WideFromUtf8(path.empty() ? std::string(".") : path);
  if (HasExactPrefix(wide)) {
    // Taken exactly: only "\" separates.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
  }
  if (wide.size() >= kLongPath) return ExactLongPath(wide);
  return wide;
}

[[noreturn]] void Fail(DWORD error, const char* operation = "", const std::string& path = "") {
  throw HostErrorForWin32(error, operation, path);
}
[[noreturn]] void FailLast(const char* operation = "", const std::string& path = "") { Fail(GetLastError(), operation, path); }

// A symbolic link or a junction: a name that stands for another.
bool IsLinkEntry(const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(path.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
         entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

// A name Windows takes for a device wherever it stands: CON, PRN, AUX,
// NUL, COM1 to COM9 and LPT1 to LPT9 (and with the superscript digits),
// CONIN$ and CONOUT$, in any letter case, also with an extension or
// trailing blanks and dots ("aux.bas", "COM1 .txt").
bool IsReservedDeviceName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  const size_t colon = name.find(L':');
  if (colon != std::wstring::npos && !(colon == 1 && slash == std::wstring::npos)) name.resize(colon);
  if (slash == std::wstring::npos && name.size() >= 2 && name[1] == L':') name.erase(0, 2);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name) c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
      name == L"CONOUT$")
    return true;
  if (name.size() != 4 || (name.compare(0, 3, L"COM") != 0 && name.compare(0, 3, L"LPT") != 0))
    return false;
  const wchar_t digit = name[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
         digit == L'\u00b3';
}

// "\\.\NAME": the device namespace (pipes, consoles, ports), unless it
// names a drive's file ("\\.\C:\...").
bool IsDeviceNamespacePath(const std::wstring& path) {
  if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || path[2] != L'.' ||
      !IsSeparator(path[3]))
    return false;
  return !(path.size() >= 6 && path[5] == L':');
}

// Opened for its attributes only: folders too, and without getting in the
// way of anyone who reads, writes, renames or deletes it.
HANDLE OpenForAttributes(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file on a disk, not a device or a pipe: by its name first, which
// Windows turns into a device before any disk is asked, and then by the
// type of what opening it for its attributes reaches (which reads
// nothing).
bool IsDiskFile(const std::wstring& path) {
  if (IsReservedDeviceName(path) || IsDeviceNamespacePath(path)) return false;
  HANDLE file = OpenForAttributes(path);
  if (file == INVALID_HANDLE_VALUE) return true;  // a file that cannot be opened says so when read
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  return type == FILE_TYPE_DISK;
}

// The lock's byte: far beyond the end of any file, where nobody reads or
// writes, since a byte-range lock on Windows stops others' reads too.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

// Constants of FileRenameInfoEx, missing from older headers.
constexpr int kFileRenameInfoEx = 22;
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// The rename that replaces a file other programs still hold open (as our
// own lock does): the old file loses its name at once. Windows 10 1607
// and later; false where the system does not have it.
bool RenameReplacingOpenFile(const std::wstring& from, const std::wstring& to) {
  HANDLE file = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // FILE_RENAME_INFO: flags (DWORD), root directory, name length, name.
  const size_t name_offset = offsetof(FILE_RENAME_INFO, FileName);
  std::vector<unsigned char> info(name_offset + (to.size() + 1) * sizeof(wchar_t), 0);
  const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  std::memcpy(info.data(), &flags, sizeof flags);
  const DWORD length = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::memcpy(info.data() + offsetof(FILE_RENAME_INFO, FileNameLength), &length, sizeof length);
  std::memcpy(info.data() + name_offset, to.c_str(), to.size() * sizeof(wchar_t));
  const BOOL renamed = SetFileInformationByHandle(
      file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileRenameInfoEx), info.data(),
      static_cast<DWORD>(info.size()));
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return renamed != 0;
}

constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Whether the disk of `path` is one whose ReplaceFileW carries a file's
// ACLs, streams, owner and creation time over to its replacement: NTFS
// and ReFS. FAT and exFAT keep the renames.
bool ReplacesKeepingMetadata(const std::wstring& path) {
  HANDLE file = OpenForAttributes(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  wchar_t name[MAX_PATH + 1] = {};
  const BOOL known = GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr,
                                                   name, MAX_PATH + 1);
  CloseHandle(file);
  if (!known) return false;
  return CompareStringOrdinal(name, -1, L"NTFS", -1, TRUE) == CSTR_EQUAL ||
         CompareStringOrdinal(name, -1, L"ReFS", -1, TRUE) == CSTR_EQUAL;
}

// Which file a name stands for: its volume and file index.
using FileKey = std::pair<uint64_t, uint64_t>;
std::optional<FileKey> KeyOf(const std::wstring& path) {
  HANDLE file = OpenForAttributes(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileKey{info.dwVolumeSerialNumber,
                 (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A name beside `path` that nothing has: `path`, `infix` and six letters.
std::string FreeNameBeside(const std::string& path, const char* infix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::string name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + infix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    if (GetFileAttributesW(HostPath(name).c_str()) == INVALID_FILE_ATTRIBUTES) break;
  }
  return name;
}

// As unlink does, a read-only file goes too (DeleteFileW refuses it): the
// DOS run honours the attribute itself before it deletes a user's file,
// and what goes this way is the program's own. False, with the last error
// set and the attribute as it was, where it cannot go.
bool DeleteEvenReadOnly(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return true;
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != FILE_ATTRIBUTE_READONLY) {
    SetLastError(error);
    return false;
  }
  if (SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) &&
      DeleteFileW(path.c_str()))
    return true;
  const DWORD again = GetLastError();
  SetFileAttributesW(path.c_str(), attributes);
  SetLastError(again);
  return false;
}

// The old text kept under the program's own name through a replace that
// succeeded: removed, the read-only attribute too.
void RemoveOldCopy(const std::wstring& path) { DeleteEvenReadOnly(path); }

void AddReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0)
    SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

}  // namespace

HostError HostErrorForWin32(unsigned long error, const std::string& operation, const std::string& path) {
  HostErrorKind kind;
  switch (error) {
    case ERROR_FILE_NOT_FOUND: kind = HostErrorKind::kNotFound; break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: kind = HostErrorKind::kClosed; break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: kind = HostErrorKind::kFolderNotFound; break;
    case ERROR_DIRECTORY: kind = HostErrorKind::kNotAFolder; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_CANNOT_MAKE:
    // ReplaceFileW's: the old file, the new one or both could not move.
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: kind = HostErrorKind::kNoPermission; break;
    // Another program holds the file.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: kind = HostErrorKind::kInUse; break;
    case ERROR_WRITE_PROTECT: kind = HostErrorKind::kReadOnly; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: kind = HostErrorKind::kNoSpace; break;
    case ERROR_FILE_TOO_LARGE: kind = HostErrorKind::kTooLarge; break;
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, missing from older headers
      kind = HostErrorKind::kQuota;
      break;
    case ERROR_TOO_MANY_OPEN_FILES: kind = HostErrorKind::kTooManyOpen; break;
    case ERROR_NOT_SAME_DEVICE: kind = HostErrorKind::kAcrossDevices; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: kind = HostErrorKind::kExists; break;
    case ERROR_DIR_NOT_EMPTY: kind = HostErrorKind::kNotEmpty; break;
    case ERROR_FILENAME_EXCED_RANGE: kind = HostErrorKind::kTooLong; break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER: kind = HostErrorKind::kBadName; break;
    case ERROR_BUSY:
    case ERROR_USER_MAPPED_FILE: kind = HostErrorKind::kBusy; break;
    case ERROR_NOT_READY: kind = HostErrorKind::kNotReady; break;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND: kind = HostErrorKind::kMediaError; break;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
    case ERROR_BAD_DEVICE: kind = HostErrorKind::kUnavailable; break;
    case ERROR_SEM_TIMEOUT: kind = HostErrorKind::kTimedOut; break;
    default: kind = HostErrorKind::kIoError; break;
  }
  return HostError{kind, static_cast<long>(error), operation, path};
}

WindowsFileSystem::~WindowsFileSystem() {
  for (auto& [number, handle] : handles_) CloseHandle(handle);
}

void* WindowsFileSystem::HandleOf(int handle) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) throw HostError{HostErrorKind::kBadHandle, ERROR_INVALID_HANDLE, "", ""};
  return it->second;
}

int WindowsFileSystem::Keep(void* handle) {
  std::lock_guard<std::mutex> guard(mutex_);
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
    Fail(error, "list", dir);
  }
  std::vector<std::string> names;
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
  } while (FindNextFileW(find, &entry));
  DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) Fail(error, "list", dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Missing where nothing has the name; a look that failed otherwise (a
// folder that may not be searched) is no answer.
static FileSystem::Kind MissingOrFail(const std::string& path) {
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
      error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
      error == ERROR_BAD_NET_NAME || error == ERROR_DIRECTORY)
    return FileSystem::Kind::kMissing;
  Fail(error, "stat", path);
}

FileSystem::Kind WindowsFileSystem::KindOf(const std::string& path) {
  const std::wstring wide = HostPath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return MissingOrFail(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kDirectory;
  return IsDiskFile(wide) ? Kind::kFile : Kind::kOther;
}

FileSystem::Kind WindowsFileSystem::KindOfEntry(const std::string& path) {
  const std::wstring wide = HostPath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return MissingOrFail(path);
  if (IsLinkEntry(wide, attributes)) return Kind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kDirectory;
  return IsDiskFile(wide) ? Kind::kFile : Kind::kOther;
}

std::string WindowsFileSystem::ResolveLinks(const std::string& path) {
  const std::wstring wide = HostPath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FailLast("resolve", path);
  if (!IsLinkEntry(wide, attributes)) return path;
  HANDLE file = OpenForAttributes(wide);
  if (file == INVALID_HANDLE_VALUE) FailLast("resolve", path);
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(file, final_path.data(),
                                       static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length < final_path.size()) break;
    final_path.assign(length + 1, L'\0');
  }
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (length == 0) Fail(error, "resolve", path);
  final_path.resize(length);
  // "\\?\C:\dir\name" for a drive, "\\?\UNC\server\share" for a share.
  if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0)
    final_path = L"\\" + final_path.substr(7);
  else if (final_path.rfind(L"\\\\?\\", 0) == 0)
    final_path = final_path.substr(4);
  return Utf8FromWide(final_path);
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
  if (file == INVALID_HANDLE_VALUE) FailLast("open", path);
  return Keep(file);
}

int WindowsFileSystem::CreateNew(const std::string& path) {
  // Fails when the name is taken, by a file or by a link to one. Shared
  // for deletion, so that an interruption can remove the program's work
  // file while it is still being written, as unlink would.
  HANDLE file = CreateFileW(HostPath(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) FailLast("create", path);
  return Keep(file);
}

int WindowsFileSystem::CreateNewLike(const std::string& path, int like_handle) {
  BY_HANDLE_FILE_INFORMATION like;
  if (!GetFileInformationByHandle(HandleOf(like_handle), &like)) FailLast("create", path);
  const int number = CreateNew(path);
  // The hidden and system attributes. The read-only one comes only with
  // the swap, so that no run leaves a read-only work file behind. The
  // folder's inherited ACL is the file's.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = like.dwFileAttributes & kCopiedAttributes & ~FILE_ATTRIBUTE_READONLY;
  if (basic.FileAttributes != 0 &&
      !SetFileInformationByHandle(HandleOf(number), FileBasicInfo, &basic, sizeof basic)) {
    const DWORD error = GetLastError();
    Close(number);
    DeleteFileW(HostPath(path).c_str());
    Fail(error, "create", path);
  }
  return number;
}

int WindowsFileSystem::CreateScratch(const std::string& path) {
  // CREATE_NEW: never through a name that is taken, by a link too. The
  // handle is the file's only one, for its whole life.
  HANDLE file = CreateFileW(HostPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) FailLast("create", path);
  return Keep(file);
}

std::string WindowsFileSystem::TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return "";
  std::wstring path(folder, length);
  std::replace(path.begin(), path.end(), L'\\', L'/');
  // "C:/" keeps its separator: without it the name is the drive's
  // current folder.
  while (path.size() > 1 && path.back() == L'/' && !(path.size() == 3 && path[1] == L':')) path.pop_back();
  return Utf8FromWide(path);
}

namespace {

// Deletes the file open as `file` (with DELETE and FILE_WRITE_ATTRIBUTES)
// once its last handle closes; a read-only one too, its attribute taken
// off for that and put back where it still cannot go.
bool DeleteOnClose(HANDLE file, DWORD attributes) {
  FILE_DISPOSITION_INFO disposition{TRUE};  // its one member: delete the file
  if (SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)) return true;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  // Times of 0 are left as they are; attributes of 0 would be too.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes & ~FILE_ATTRIBUTE_READONLY;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) return false;
  if (SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)) return true;
  basic.FileAttributes = attributes;
  SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  return false;
}

}  // namespace

bool WindowsFileSystem::RemoveLeftover(const std::string& path) {
  const std::wstring host = HostPath(path);
  if (IsReservedDeviceName(host) || IsDeviceNamespacePath(host)) return false;
  HANDLE file = CreateFileW(host.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;  // held (a sharing violation), missing, or a folder
  BY_HANDLE_FILE_INFORMATION info;
  const bool plain = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                     info.nNumberOfLinks == 1 &&
                     (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  const bool removed = plain && OwnedByUsOrLike(file, nullptr) && DeleteOnClose(file, info.dwFileAttributes);
  CloseHandle(file);
  return removed;
}

bool WindowsFileSystem::IsOwnPlainFile(const std::string& path, int like_handle) {
  const std::wstring host = HostPath(path);
  const DWORD attributes = GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  // The entry itself, never what a link would lead to; with its owner.
  HANDLE file = CreateFileW(host.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool one_name = GetFileInformationByHandle(file, &info) && info.nNumberOfLinks == 1 &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  void* like = nullptr;
  if (like_handle >= 0) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = handles_.find(like_handle);
    if (it != handles_.end()) like = it->second;
  }
  const bool ours = one_name && OwnedByUsOrLike(file, like);
  CloseHandle(file);
  return ours;
}

size_t WindowsFileSystem::Read(int handle, char* buffer, size_t size) {
  DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD got = 0;
  if (!ReadFile(HandleOf(handle), buffer, wanted, &got, nullptr)) {
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    Fail(error, "read", "");
  }
  return got;
}

size_t WindowsFileSystem::ReadAt(int handle, uint64_t offset, char* buffer, size_t size) {
  // On a handle opened for plain reads, the offset given with the call is
  // where it reads, and the call returns once it has read.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD got = 0;
  if (!ReadFile(HandleOf(handle), buffer, wanted, &got, &at)) {
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    Fail(error, "read", "");
  }
  return got;
}

void WindowsFileSystem::Write(int handle, const char* data, size_t size) {
  HANDLE file = HandleOf(handle);
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) FailLast("write", "");
    if (written == 0) Fail(ERROR_DISK_FULL, "write", "");
    data += written;
    size -= written;
  }
}

void WindowsFileSystem::WritePieces(int handle, std::span<const std::string_view> pieces,
                                    std::shared_ptr<const void> /*holder*/) {
  for (std::string_view piece : pieces) Write(handle, piece.data(), piece.size());
}

void WindowsFileSystem::Sync(int handle) {
  if (FlushFileBuffers(HandleOf(handle))) return;
  DWORD error = GetLastError();
  // A device or pipe has nothing to flush.
  if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return;
  Fail(error, "sync", "");
}

void WindowsFileSystem::Close(int handle) {
  HANDLE file = HandleOf(handle);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    handles_.erase(handle);
  }
  if (!CloseHandle(file)) FailLast("close", "");
}

FileSystem::Identity WindowsFileSystem::IdentityOf(int handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(HandleOf(handle), &info)) FailLast("stat", "");
  Identity id;
  id.device = info.dwVolumeSerialNumber;
  id.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  id.modified = static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                     info.ftLastWriteTime.dwLowDateTime);
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandleEx(HandleOf(handle), FileBasicInfo, &basic, sizeof basic))
    id.changed = basic.ChangeTime.QuadPart;
  return id;
}

FileSystem::Identity WindowsFileSystem::IdentityOfPath(const std::string& path) {
  HANDLE file = OpenForAttributes(HostPath(path));
  if (file == INVALID_HANDLE_VALUE) FailLast("stat", path);
  const int number = Keep(file);
  try {
    Identity id = IdentityOf(number);
    Close(number);
    return id;
  } catch (const HostError&) {
    Close(number);
    throw;
  }
}

int WindowsFileSystem::Lock(const std::string& path) {
  // Shared with everyone, so that the file can still be read, replaced
  // and renamed; the lock goes with the handle, however the run ends.
  HANDLE file = CreateFileW(HostPath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) FailLast("lock", path);
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const int number = Keep(file);
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info)) {
      std::lock_guard<std::mutex> guard(mutex_);
      locks_[number] = {info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
    return number;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    CloseHandle(file);
    return -1;
  }
  // A file system without locks (some network shares) cannot share the
  // file with another run either way; the run goes on without one.
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return Keep(file);
  CloseHandle(file);
  Fail(error, "lock", path);
}

void WindowsFileSystem::Unlock(int lock) {
  if (lock < 0) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    locks_.erase(lock);
    if (handles_.count(lock) == 0) return;  // given back for a rename
  }
  try {
    Close(lock);  // closing the handle gives the lock back
  } catch (const HostError&) {
  }
}

bool WindowsFileSystem::ReleaseLocksOn(const std::string& path) {
  HANDLE file = OpenForAttributes(HostPath(path));
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return false;
  const std::pair<uint64_t, uint64_t> key{
      info.dwVolumeSerialNumber,
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  bool released = false;
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto it = locks_.begin(); it != locks_.end();) {
    if (it->second != key) {
      ++it;
      continue;
    }
    auto handle = handles_.find(it->first);
    if (handle != handles_.end()) {
      CloseHandle(handle->second);
      handles_.erase(handle);
      released = true;
    }
    it = locks_.erase(it);
  }
  return released;
}

void WindowsFileSystem::Remove(const std::string& path) {
  const std::wstring host = HostPath(path);
  const DWORD attributes = GetFileAttributesW(host.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // A name deleted while a handle has its file open stays, and stays
    // taken, until that handle is closed: another program's, or this
    // run's own on a file of which it is a second name. Moved away first,
    // the name is free at once; the file goes when the last handle does.
    const std::wstring away = HostPath(FreeNameBeside(path, ".zundrel-gone-"));
    if (MoveFileExW(host.c_str(), away.c_str(), 0)) {
      if (DeleteEvenReadOnly(away)) return;
      const DWORD error = GetLastError();
      MoveFileExW(away.c_str(), host.c_str(), 0);
      Fail(error);
    }
  }
  if (!DeleteEvenReadOnly(host)) FailLast();
}

void WindowsFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing `to` is an error; write
  // through, so the new names are on the disk when the call returns.
  if (!MoveFileExW(HostPath(from).c_str(), HostPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
    FailLast("rename", from);
}

bool WindowsFileSystem::Link(const std::string& from, const std::string& to) {
  const std::wstring target = HostPath(to);
  if (CreateHardLinkW(target.c_str(), HostPath(from).c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  // FAT and exFAT, and shares without links: a free name means "no links
  // here"; a taken one is the error it is.
  if ((error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) &&
      GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
    return false;
  Fail(error, "link", from);
}

void WindowsFileSystem::RenameReplace(const std::string& from, const std::string& to) {
  const std::wstring source = HostPath(from), target = HostPath(to);
  if (MoveFileExW(source.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return;
  DWORD error = GetLastError();
  // A target that a handle holds open cannot be replaced by the classic
  // rename, not even with FILE_SHARE_DELETE. The run's own lock on it is
  // given back first (the file is complete and checked by now); another
  // program's handle leaves the POSIX-style rename, where the system has
  // it (Windows 10 1607 and later; not Wine 8).
  const bool open_elsewhere = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
  if (open_elsewhere && ReleaseLocksOn(to)) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return;
    error = GetLastError();
  }
  if (open_elsewhere &&
      (GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) == 0 &&
      RenameReplacingOpenFile(source, target))
    return;  // atomic, but not written through as MoveFileExW's is
  Fail(error, "rename", from);
}

unsigned long WindowsFileSystem::ReplaceCall(const std::wstring& replaced, const std::wstring& replacement,
                                             const std::wstring& backup) {
  if (ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(), 0, nullptr, nullptr)) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  // A failure that sets no error is none the less a failure.
  return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

bool WindowsFileSystem::ReplaceKeepingMetadata(const std::string& replacement,
                                               const std::string& target,
                                               const std::string& backup) {
  const std::wstring from = FullPath(HostPath(replacement)), to = FullPath(HostPath(target));
  if (!ReplacesKeepingMetadata(to)) return false;
  // Without a backup of the caller's, the old file is given one of ours
  // for the call: should the new file then fail to move
  // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), the old text is under that name
  // and can be put back, where Windows would have removed it
  // (ERROR_UNABLE_TO_MOVE_REPLACEMENT).
  const std::string old_name = backup.empty() ? FreeNameBeside(target, ".zundrel-old-") : backup;
  const std::wstring kept = FullPath(HostPath(old_name));
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FailLast();
  const std::optional<FileKey> old_file = KeyOf(to), new_file = KeyOf(from);
  if (!old_file || !new_file) FailLast();
  // Windows replaces no read-only file: the attribute is off for the call
  // only, and then on what stands at both names, as the old file had it.
  const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only && !SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
    FailLast("replace", target);
  DWORD error = ReplaceCall(to, from, kept);
  bool replaced = error == ERROR_SUCCESS;
  // The run's own lock on the old file is given back, as for a rename.
  if (!replaced && (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) &&
      KeyOf(to) == old_file && ReleaseLocksOn(target)) {
    error = ReplaceCall(to, from, kept);
    replaced = error == ERROR_SUCCESS;
  }
  // What stands at each name now, by which file it is: Windows documents
  // where its failures leave each file, and the file index shows it.
  const bool old_at_target = !replaced && KeyOf(to) == old_file;
  if (!replaced && !old_at_target) {
    const bool new_at_its_name = KeyOf(from) == new_file;
    const bool old_kept = KeyOf(kept) == old_file;
    // The old file left the target's name: the new one is put there, or
    // else the old one back.
    if (new_at_its_name && MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
      replaced = true;
    } else if (old_kept && MoveFileExW(kept.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (read_only) AddReadOnly(to);
      Fail(error);
    } else {
      if (read_only && old_kept) AddReadOnly(kept);
      ReplaceLeftApart apart;
      static_cast<HostError&>(apart) = HostErrorForWin32(error, "replace", target);
      if (old_kept) apart.old_text_at = old_name;
      if (new_at_its_name) apart.new_text_at = replacement;
      throw apart;
    }
  }
  if (read_only) {
    // The formatted file, or the old one where nothing moved.
    AddReadOnly(to);
    if (replaced && !backup.empty()) AddReadOnly(kept);
  }
  if (replaced) {
    // The old text under our own name goes; where it cannot, it stays
    // there, a copy of a text that is replaced.
    if (backup.empty()) RemoveOldCopy(kept);
    return true;
  }
  // Nothing moved, since another program holds the old file: the renames
  // are taken, which replace it all the same where the system can.
  if (error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_SHARING_VIOLATION) return false;
  Fail(error, "replace", target);
}

bool WindowsFileSystem::Exchange(const std::string&, const std::string&) {
  // Win32 has no exchange of two names in one step.
  return false;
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

bool WindowsFileSystem::IgnoresCase() { return true; }

std::string WindowsFileSystem::ShownPath(const std::string& path) {
  std::string shown;
  shown.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c != '/') {
      shown += c;
    } else if (i < 2 || shown.empty() || shown.back() != '\\') {
      // The leading pair of "\\server" and "\\?\" stays a pair.
      shown += '\\';
    }
  }
  return shown;
}

std::string WindowsFileSystem::AsTheHostReadsIt(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  // A "\\?\" path is taken exactly, and a device's name is no file's.
  if (HasExactPrefix(wide) || IsDeviceNamespacePath(wide) || path.find('\0') != std::string::npos)
    return path;
  std::replace(wide.begin(), wide.end(), L'\\', L'/');
  // Windows drops the blanks and dots that end a name ("F.BAS." is F.BAS),
  // but not from "." and "..".
  std::wstring cleaned;
  size_t start = 0;
  while (start <= wide.size()) {
    size_t end = wide.find(L'/', start);
    if (end == std::wstring::npos) end = wide.size();
    std::wstring part = wide.substr(start, end - start);
    const size_t kept = part.find_last_not_of(L". ");
    if (kept != std::wstring::npos) part.resize(kept + 1);
    cleaned += part;
    if (end < wide.size()) cleaned += L'/';
    start = end + 1;
  }
  // Short names as their long names, where the file is there to ask; only
  // where a name may be a short one, so that the spelling given stays.
  if (cleaned.find(L'~') != std::wstring::npos) {
    const DWORD size = GetLongPathNameW(cleaned.c_str(), nullptr, 0);
    if (size != 0) {
      std::wstring longer(size, L'\0');
      const DWORD length = GetLongPathNameW(cleaned.c_str(), longer.data(), size);
      if (length != 0 && length < size) {
        longer.resize(length);
        std::replace(longer.begin(), longer.end(), L'\\', L'/');
        cleaned = longer;
      }
    }
  }
  return Utf8FromWide(cleaned);
}

bool WindowsFileSystem::SameNameIgnoringCase(const std::string& a, const std::string& b) {
  // As NTFS matches names: each character through the system's upper-case
  // table, with no regard to language.
  const std::wstring x = WideFromUtf8(a), y = WideFromUtf8(b);
  if (x.size() > INT_MAX || y.size() > INT_MAX) return false;
  return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                              static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}
