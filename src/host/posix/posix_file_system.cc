#include "host/posix/posix_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <system_error>

#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/posix/background_writer.h"
#include "host/posix/write_all.h"

namespace {

const char* HostPath(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

[[noreturn]] void Fail(int error) { throw RunError{RunErrorForErrno(error)}; }

// A missing file whose directory is missing too is "Path not found".
[[noreturn]] void FailMissing(const std::string& path, int error) {
  if (error == ENOENT) {
    std::string dir = DirectoryOf(path);
    struct stat st;
    if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      throw RunError{kPathNotFound};
  }
  Fail(error);
}

}  // namespace

PosixFileSystem::PosixFileSystem() = default;
PosixFileSystem::~PosixFileSystem() = default;

BackgroundWriter* PosixFileSystem::WriterFor(int handle) {
  {
    std::lock_guard<std::mutex> lock(writers_mutex_);
    auto it = writers_.find(handle);
    if (it != writers_.end()) return it->second.get();
  }
  // Started outside the lock: only this handle's caller makes its writer.
  std::unique_ptr<BackgroundWriter> writer;
  try {
    writer = std::make_unique<BackgroundWriter>(handle);
  } catch (const std::system_error&) {
    // No thread to be had (a limit on processes): written directly.
  }
  std::lock_guard<std::mutex> lock(writers_mutex_);
  return writers_.emplace(handle, std::move(writer)).first->second.get();
}

int PosixFileSystem::FinishWriter(int handle) {
  std::unique_ptr<BackgroundWriter> writer;
  {
    std::lock_guard<std::mutex> lock(writers_mutex_);
    auto it = writers_.find(handle);
    if (it == writers_.end()) return 0;
    writer = std::move(it->second);
    writers_.erase(it);
  }
  return writer ? writer->Finish() : 0;
}

int RunErrorForErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return kPathFileAccessError;
    case EROFS: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EXDEV: return kRenameAcrossDisks;
    case EEXIST:
    case ENOTEMPTY: return kFileAlreadyExists;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case EBUSY: return kFileAlreadyOpen;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    case EAGAIN: return kDeviceTimeout;
    default: return kDeviceIoError;
  }
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& dir) {
  DIR* d = opendir(HostPath(dir));
  if (!d) FailMissing(dir, errno == ENOENT ? ENOTDIR : errno);
  std::vector<std::string> names;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  // Sorted, so that a name spelled several ways resolves the same each run.
  std::sort(names.begin(), names.end());
  return names;
}

FileSystem::Kind PosixFileSystem::KindOf(const std::string& path) {
  struct stat st;
  if (stat(HostPath(path), &st) != 0) return Kind::kMissing;
  return S_ISDIR(st.st_mode) ? Kind::kDirectory : Kind::kFile;
}

FileSystem::Kind PosixFileSystem::KindOfEntry(const std::string& path) {
  struct stat st;
  if (lstat(HostPath(path), &st) != 0) return Kind::kMissing;
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
  return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kOther;
}

std::string PosixFileSystem::ResolveLinks(const std::string& path) {
  struct stat st;
  if (lstat(HostPath(path), &st) != 0) FailMissing(path, errno);
  if (!S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(HostPath(path), nullptr);
  if (!resolved) FailMissing(path, errno);
  std::string out = resolved;
  free(resolved);
  return out;
}

bool PosixFileSystem::IsWritable(const std::string& path) {
  struct stat st;
  if (stat(HostPath(path), &st) != 0) return true;
  // The owner's write bit stands for the DOS read-only attribute; the
  // kernel would let root write anyway.
  return (st.st_mode & S_IWUSR) != 0;
}

int PosixFileSystem::OpenRead(const std::string& path) {
  int fd = open(HostPath(path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailMissing(path, errno);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    throw RunError{kPathFileAccessError};
  }
  return fd;
}

int PosixFileSystem::Create(const std::string& path) {
  int fd = open(HostPath(path), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) FailMissing(path, errno);
  return fd;
}

int PosixFileSystem::CreateNew(const std::string& path) {
  int fd = open(HostPath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) FailMissing(path, errno);
  return fd;
}

size_t PosixFileSystem::Read(int handle, char* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(handle, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) Fail(errno);
  }
}

void PosixFileSystem::Write(int handle, const char* data, size_t size) {
  BackgroundWriter* writer = WriterFor(handle);
  // A failed write shows up here, or through the writer at the next
  // write or the sync.
  const int error = writer ? writer->Write(data, size) : WriteAll(handle, data, size);
  if (error != 0) Fail(error);
}

void PosixFileSystem::Sync(int handle) {
  if (int error = FinishWriter(handle)) Fail(error);
  if (fsync(handle) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
}

void PosixFileSystem::Close(int handle) {
  // Closed after a failure: the sync before it reported what counts.
  FinishWriter(handle);
  if (close(handle) != 0 && errno != EINTR) Fail(errno);
}

namespace {

FileSystem::Identity IdentityFromStat(const struct stat& st) {
  FileSystem::Identity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.file = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

}  // namespace

FileSystem::Identity PosixFileSystem::IdentityOf(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0) Fail(errno);
  return IdentityFromStat(st);
}

FileSystem::Identity PosixFileSystem::IdentityOfPath(const std::string& path) {
  struct stat st;
  if (stat(HostPath(path), &st) != 0) FailMissing(path, errno);
  return IdentityFromStat(st);
}

int PosixFileSystem::Lock(const std::string& path) {
  int fd = open(HostPath(path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailMissing(path, errno);
  // An advisory lock on the open file: another run's open of the same file
  // finds it taken, and it goes with the process, however that ends.
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno == EINTR) continue;
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return -1;
    // A file system without locks cannot share the file with another run
    // either way; the run goes on without one.
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) return open(HostPath(path), O_RDONLY | O_CLOEXEC);
    Fail(error);
  }
}

void PosixFileSystem::Unlock(int lock) {
  if (lock >= 0) close(lock);
}

void PosixFileSystem::Remove(const std::string& path) {
  if (unlink(HostPath(path)) != 0) FailMissing(path, errno);
}

void PosixFileSystem::RenameNoReplace(const std::string& from,
                                      const std::string& to) {
  if (renameat2(AT_FDCWD, HostPath(from), AT_FDCWD, HostPath(to),
                RENAME_NOREPLACE) == 0)
    return;
  if (errno != EINVAL && errno != ENOSYS) FailMissing(from, errno);
  // A file system without the flag: a hard link fails just as atomically
  // when the new name is taken.
  if (link(HostPath(from), HostPath(to)) != 0) FailMissing(from, errno);
  if (unlink(HostPath(from)) != 0) Fail(errno);
}

bool PosixFileSystem::Link(const std::string& from, const std::string& to) {
  if (link(HostPath(from), HostPath(to)) == 0) return true;
  // FAT and exFAT, and some network and FUSE file systems.
  if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
    struct stat st;
    // EPERM is also the answer for a name that is taken by a directory
    // the caller cannot touch; only a free name means "no links here".
    if (lstat(HostPath(to), &st) != 0) return false;
    errno = EEXIST;
  }
  FailMissing(from, errno);
}

void PosixFileSystem::RenameReplace(const std::string& from,
                                    const std::string& to) {
  if (rename(HostPath(from), HostPath(to)) != 0) FailMissing(from, errno);
}

void PosixFileSystem::SyncDirectory(const std::string& dir) {
  int fd = open(HostPath(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void PosixFileSystem::CopyPermissions(const std::string& from,
                                      const std::string& to) {
  struct stat st;
  if (stat(HostPath(from), &st) == 0)
    chmod(HostPath(to), st.st_mode & 07777);
}
