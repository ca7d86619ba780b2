#include "host/posix/posix_file_system.h"

#include <attr/libattr.h>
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
#include <string_view>
#include <system_error>
#include <utility>

#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/host_error.h"
#include "host/posix/background_writer.h"
#include "host/posix/write_all.h"

namespace {

const char* HostPath(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

[[noreturn]] void Fail(int error, const char* operation, const std::string& path) {
  throw HostErrorForErrno(error, operation, path);
}

// A missing file whose directory is missing too: the folder is not found.
[[noreturn]] void FailMissing(const std::string& path, int error, const char* operation) {
  if (error == ENOENT) {
    std::string dir = DirectoryOf(path);
    struct stat st;
    if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      throw HostError{HostErrorKind::kFolderNotFound, error, operation, path};
  }
  Fail(error, operation, path);
}

}  // namespace

PosixFileSystem::PosixFileSystem() = default;
PosixFileSystem::~PosixFileSystem() = default;

BackgroundWriter* PosixFileSystem::WriterFor(int handle) {
  {
    std::lock_guard<std::mutex> lock(writers_mutex_);
    auto it = writers_.find(handle);
    if (it != writers_.end()) return it->second.get();
    // A scratch file is written by the caller itself, straight from its
    // bytes: nothing of it is flushed, so a thread of its own would only
    // add a copy of each block and a hand-over.
    if (scratch_.count(handle)) return nullptr;
  }
  // One that has finished its file, else a new one, started outside the
  // lock: only this handle's caller makes its writer.
  std::unique_ptr<BackgroundWriter> writer;
  {
    std::lock_guard<std::mutex> lock(writers_mutex_);
    if (!idle_writers_.empty()) {
      writer = std::move(idle_writers_.back());
      idle_writers_.pop_back();
    }
  }
  if (!writer) {
    try {
      writer = std::make_unique<BackgroundWriter>();
    } catch (const std::system_error&) {
      // No thread to be had (a limit on processes): written directly.
    }
  }
  if (writer) writer->Begin(handle);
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
  if (!writer) return 0;
  const int error = writer->Finish();
  // Kept for the next file written.
  std::lock_guard<std::mutex> lock(writers_mutex_);
  idle_writers_.push_back(std::move(writer));
  return error;
}

HostError HostErrorForErrno(int error, const std::string& operation, const std::string& path) {
  HostErrorKind kind;
  switch (error) {
    case ENOENT: kind = HostErrorKind::kNotFound; break;
    case ENOTDIR: kind = HostErrorKind::kNotAFolder; break;
    case EACCES:
    case EPERM: kind = HostErrorKind::kNoPermission; break;
    case EISDIR: kind = HostErrorKind::kIsAFolder; break;
    case ETXTBSY: kind = HostErrorKind::kProgramFile; break;
    case EROFS: kind = HostErrorKind::kReadOnly; break;
    case ENOSPC: kind = HostErrorKind::kNoSpace; break;
    case EDQUOT: kind = HostErrorKind::kQuota; break;
    case EFBIG: kind = HostErrorKind::kTooLarge; break;
    case EMFILE:
    case ENFILE: kind = HostErrorKind::kTooManyOpen; break;
    case EXDEV: kind = HostErrorKind::kAcrossDevices; break;
    case EEXIST: kind = HostErrorKind::kExists; break;
    case ENOTEMPTY: kind = HostErrorKind::kNotEmpty; break;
    case ENAMETOOLONG: kind = HostErrorKind::kTooLong; break;
    case EINVAL: kind = HostErrorKind::kBadName; break;
    case EBUSY: kind = HostErrorKind::kBusy; break;
    case ENXIO:
    case ENODEV: kind = HostErrorKind::kUnavailable; break;
    case EAGAIN: kind = HostErrorKind::kTryAgain; break;
    case ELOOP: kind = HostErrorKind::kLinkLoop; break;
    case EPIPE: kind = HostErrorKind::kClosed; break;
    default: kind = HostErrorKind::kIoError; break;
  }
  return HostError{kind, error, operation, path};
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& dir) {
  DIR* d = opendir(HostPath(dir));
  if (!d) FailMissing(dir, errno == ENOENT ? ENOTDIR : errno, "list");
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

// Missing where nothing has the name; a look that failed otherwise (a
// folder on the way that may not be searched) is no answer.
static FileSystem::Kind MissingOrFail(int error, const char* operation, const std::string& path) {
  if (error == ENOENT || error == ENOTDIR) return FileSystem::Kind::kMissing;
  Fail(error, operation, path);
}

FileSystem::Kind PosixFileSystem::KindOf(const std::string& path) {
  struct stat st;
  if (stat(HostPath(path), &st) != 0) return MissingOrFail(errno, "stat", path);
  return S_ISDIR(st.st_mode) ? Kind::kDirectory : Kind::kFile;
}

FileSystem::Kind PosixFileSystem::KindOfEntry(const std::string& path) {
  struct stat st;
  if (lstat(HostPath(path), &st) != 0) return MissingOrFail(errno, "stat", path);
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
  return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kOther;
}

std::string PosixFileSystem::ResolveLinks(const std::string& path) {
  struct stat st;
  if (lstat(HostPath(path), &st) != 0) FailMissing(path, errno, "resolve");
  if (!S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(HostPath(path), nullptr);
  if (!resolved) FailMissing(path, errno, "resolve");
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
  // Opened without waiting (a pipe without a writer would keep the open
  // waiting for ever), then looked at through the handle: only a regular
  // file is read, never a pipe, a device or a folder, whatever a link
  // leads to.
  int fd = open(HostPath(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailMissing(path, errno, "open");
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    Fail(error, "open", path);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    throw HostError{S_ISDIR(st.st_mode) ? HostErrorKind::kIsAFolder : HostErrorKind::kNoPermission, 0, "open", path};
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

namespace {

// A file this run made is held by it while it is open: the lock tells a
// later run that the file is no leftover. Where the file system has no
// locks, the lock of the file it is made for (which every run takes) is
// what keeps the others away.
void HoldMade(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
  }
}

// A new file for the user alone (`access`: O_WRONLY, or O_RDWR for one
// read back through its handle), never through a link, held while open.
int MakeNew(const char* path, int access, const std::string& name) {
  int fd = open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) FailMissing(name, errno, "create");
  HoldMade(fd);
  return fd;
}

}  // namespace

int PosixFileSystem::CreateNew(const std::string& path) { return MakeNew(HostPath(path), O_WRONLY, path); }

int PosixFileSystem::CreateScratch(const std::string& path) {
  const int fd = MakeNew(HostPath(path), O_RDWR, path);
  std::lock_guard<std::mutex> lock(writers_mutex_);
  scratch_.insert(fd);
  return fd;
}

namespace {

// Gives the new file `fd` the owner, group, attributes, ACLs and
// permission bits of `like`; 0 or the errno of the step that failed.
// Each is set only where it differs, so that a disk that keeps none of
// them (FAT, exFAT: one owner and mode for every file) refuses nothing.
// The attributes a copy takes: all but those the system's list says to
// leave (those only the kernel writes, a file system's own), and the
// security label, which the new file gets from the system's policy.
int CopiesAttribute(const char* name, struct error_context* context) {
  if (std::string_view(name) == "security.selinux") return 0;
  return attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}

int CarryOver(int fd, int like_fd, const struct stat& like) {
  struct stat made;
  if (fstat(fd, &made) != 0) return errno;
  // Owner and group where the user may set them: root gives the file
  // away, the source's owner sets its group. Another user's source gives
  // that user's file, as any save by that user would.
  if (geteuid() == 0) {
    if ((made.st_uid != like.st_uid || made.st_gid != like.st_gid) &&
        fchown(fd, like.st_uid, like.st_gid) != 0)
      return errno;
  } else if (geteuid() == like.st_uid && made.st_gid != like.st_gid &&
             fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0) {
    return errno;
  }
  // Extended attributes, POSIX ACLs among them, as the library made for
  // the job copies them, from the open source: no path that might since
  // name another file. A disk without attributes has none to copy.
  if (attr_copy_fd("", like_fd, "", fd, CopiesAttribute, nullptr) != 0) return errno ? errno : EIO;
  // The bits last: a change of owner clears set-user-ID and set-group-ID,
  // and an ACL's mask is the group's bits.
  if (fstat(fd, &made) != 0) return errno;
  if ((made.st_mode & 07777) != (like.st_mode & 07777) && fchmod(fd, like.st_mode & 07777) != 0)
    return errno;
  return 0;
}
}  // namespace

int PosixFileSystem::CreateNewLike(const std::string& path, int like_handle) {
  struct stat like;
  if (fstat(like_handle, &like) != 0) Fail(errno, "create", path);
  // Born with no more than the source's bits, less the umask, and only
  // the owner's until owner and group are right.
  const mode_t born = like.st_mode & 0700;
  int fd = open(HostPath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, born);
  if (fd < 0) FailMissing(path, errno, "create");
  HoldMade(fd);
  if (int error = CarryOver(fd, like_handle, like)) {
    close(fd);
    unlink(HostPath(path));
    Fail(error, "create", path);
  }
  return fd;
}

std::string PosixFileSystem::TemporaryFolder() {
  const char* folder = getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

bool PosixFileSystem::RemoveLeftover(const std::string& path) {
  // Looked at through a handle of its own, never through a link, without
  // waiting on a pipe: the file removed is the file checked.
  const int fd = open(HostPath(path), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st, now;
  bool removed = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid()) {
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // Held by a living run: its own. A file system without locks says
    // nothing either way: the caller holds the lock of the file the
    // leftover was made for.
    const bool free = locked == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL;
    if (free && lstat(HostPath(path), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      removed = unlink(HostPath(path)) == 0;
  }
  close(fd);
  return removed;
}

bool PosixFileSystem::IsOwnPlainFile(const std::string& path, int like_handle) {
  struct stat st, like;
  if (lstat(HostPath(path), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  if (st.st_uid == geteuid()) return true;
  return fstat(like_handle, &like) == 0 && st.st_uid == like.st_uid;
}

size_t PosixFileSystem::Read(int handle, char* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(handle, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) Fail(errno, "read", "");
  }
}

size_t PosixFileSystem::ReadAt(int handle, uint64_t offset, char* buffer, size_t size) {
  for (;;) {
    ssize_t n = pread(handle, buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) Fail(errno, "read", "");
  }
}

void PosixFileSystem::Write(int handle, const char* data, size_t size) {
  BackgroundWriter* writer = WriterFor(handle);
  // A failed write shows up here, or through the writer at the next
  // write or the sync.
  const int error = writer ? writer->Write(data, size) : WriteAll(handle, data, size);
  if (error != 0) Fail(error, "write", "");
}

void PosixFileSystem::WritePieces(int handle, std::span<const std::string_view> pieces,
                                  std::shared_ptr<const void> holder) {
  BackgroundWriter* writer = WriterFor(handle);
  const int error = writer ? writer->WritePieces(pieces, std::move(holder)) : WriteAllPieces(handle, pieces);
  if (error != 0) Fail(error, "write", "");
}

void PosixFileSystem::WriteNow(int handle, const char* data, size_t size) {
  BackgroundWriter* writer = WriterFor(handle);
  const int error = writer ? writer->WriteNow(data, size) : WriteAll(handle, data, size);
  if (error != 0) Fail(error, "write", "");
}

void PosixFileSystem::Sync(int handle) {
  if (int error = FinishWriter(handle)) Fail(error, "sync", "");
  if (fsync(handle) != 0 && errno != EINVAL && errno != EROFS) Fail(errno, "sync", "");
}

void PosixFileSystem::Close(int handle) {
  // Closed after a failure: the sync before it reported what counts.
  FinishWriter(handle);
  {
    std::lock_guard<std::mutex> lock(writers_mutex_);
    scratch_.erase(handle);
  }
  if (close(handle) != 0 && errno != EINTR) Fail(errno, "close", "");
}

namespace {

FileSystem::Identity IdentityFromStat(const struct stat& st) {
  FileSystem::Identity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.file = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

}  // namespace

FileSystem::Identity PosixFileSystem::IdentityOf(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0) Fail(errno, "stat", "");
  return IdentityFromStat(st);
}

FileSystem::Identity PosixFileSystem::IdentityOfPath(const std::string& path) {
  struct stat st;
  if (stat(HostPath(path), &st) != 0) FailMissing(path, errno, "stat");
  return IdentityFromStat(st);
}

int PosixFileSystem::Lock(const std::string& path) {
  int fd = open(HostPath(path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailMissing(path, errno, "lock");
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
    Fail(error, "lock", path);
  }
}

void PosixFileSystem::Unlock(int lock) {
  if (lock >= 0) close(lock);
}

void PosixFileSystem::Remove(const std::string& path) {
  if (unlink(HostPath(path)) != 0) FailMissing(path, errno, "remove");
}

namespace {

// The answers of a file system that does not offer a rename's flags
// (exFAT, FAT, many FUSE and network file systems).
bool FlagNotOffered(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// The answers of a file system without hard links, when the new name is
// free: EPERM is also the answer for a name taken by a directory the
// caller cannot touch.
bool LinksNotOffered(int error, const char* to) {
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK) return false;
  struct stat st;
  return lstat(to, &st) != 0 && errno == ENOENT;
}

}  // namespace

void PosixFileSystem::RenameNoReplace(const std::string& from,
                                      const std::string& to) {
  if (renameat2(AT_FDCWD, HostPath(from), AT_FDCWD, HostPath(to),
                RENAME_NOREPLACE) == 0)
    return;
  if (!FlagNotOffered(errno)) FailMissing(from, errno, "rename");
  // A file system without the flag: a hard link fails just as atomically
  // when the new name is taken.
  if (link(HostPath(from), HostPath(to)) == 0) {
    if (unlink(HostPath(from)) != 0) Fail(errno, "rename", from);
    return;
  }
  if (!LinksNotOffered(errno, HostPath(to))) FailMissing(from, errno == EPERM ? EEXIST : errno, "rename");
  // Neither (exFAT, FAT): the name was free a moment ago, and a plain
  // rename is all such a disk can do.
  if (rename(HostPath(from), HostPath(to)) != 0) FailMissing(from, errno, "rename");
}

bool PosixFileSystem::Link(const std::string& from, const std::string& to) {
  if (link(HostPath(from), HostPath(to)) == 0) return true;
  // FAT and exFAT, and some network and FUSE file systems.
  const int error = errno;
  if (LinksNotOffered(error, HostPath(to))) return false;
  FailMissing(from,
              error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ? EEXIST : error,
              "link");
}

void PosixFileSystem::RenameReplace(const std::string& from,
                                    const std::string& to) {
  if (rename(HostPath(from), HostPath(to)) != 0) FailMissing(from, errno, "rename");
}

bool PosixFileSystem::Exchange(const std::string& a, const std::string& b) {
  if (renameat2(AT_FDCWD, HostPath(a), AT_FDCWD, HostPath(b), RENAME_EXCHANGE) == 0) return true;
  if (FlagNotOffered(errno)) return false;
  FailMissing(a, errno, "exchange");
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
