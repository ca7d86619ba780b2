// What the DOS run shows for each failure of the host: the run error DOS
// would have given, whatever words the host's own error has. The numbers
// are DOS's: 53 File not found, 76 Path not found, 75 Path/File access
// error, 70 Permission denied, 61 Disk full, 67 Too many files, 74 Rename
// across disks, 58 File already exists, 64 Bad file name, 55 File already
// open, 68 Device unavailable, 24 Device timeout, 57 Device I/O error.
#include "dos/dos_host_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "fakes/memory_file_system.h"
#ifdef _WIN32
#include <windows.h>

#include "host/windows/windows_file_system.h"
#else
#include <errno.h>

#include "host/posix/posix_file_system.h"
#endif

namespace {

struct Case {
  long native;
  HostErrorKind kind;
  int dos;
  std::string reason;
};

void Check(const std::vector<Case>& cases, HostError (*of)(long)) {
  for (const Case& c : cases) {
    const HostError error = of(c.native);
    EXPECT_EQ(error.kind, c.kind) << c.native;
    EXPECT_EQ(error.native, c.native);
    EXPECT_EQ(DosErrorNumber(error), c.dos) << c.native;
    EXPECT_EQ(ReasonOf(error), c.reason) << c.native;
  }
}

#ifndef _WIN32
TEST(DosHostError, EachErrnoAsTheDosRunShowsItAndToolModeSaysIt) {
  using K = HostErrorKind;
  Check(
      {
          {ENOENT, K::kNotFound, 53, "no such file or directory"},
          {ENOTDIR, K::kNotAFolder, 76, "not a directory"},
          {EACCES, K::kNoPermission, 75, "permission denied"},
          {EPERM, K::kNoPermission, 75, "permission denied"},
          {EISDIR, K::kIsAFolder, 75, "is a directory"},
          {ETXTBSY, K::kProgramFile, 75, "text file busy"},
          {EROFS, K::kReadOnly, 70, "read-only file system"},
          {ENOSPC, K::kNoSpace, 61, "no space left on device"},
          {EDQUOT, K::kQuota, 61, "disk quota exceeded"},
          {EFBIG, K::kTooLarge, 61, "file too large"},
          {EMFILE, K::kTooManyOpen, 67, "too many open files"},
          {ENFILE, K::kTooManyOpen, 67, "too many open files"},
          {EXDEV, K::kAcrossDevices, 74, "rename across devices"},
          {EEXIST, K::kExists, 58, "file exists"},
          {ENOTEMPTY, K::kNotEmpty, 58, "directory not empty"},
          {ENAMETOOLONG, K::kTooLong, 64, "file name too long"},
          {EINVAL, K::kBadName, 64, "bad file name"},
          {EBUSY, K::kBusy, 55, "device or resource busy"},
          {ENXIO, K::kUnavailable, 68, "device unavailable"},
          {ENODEV, K::kUnavailable, 68, "device unavailable"},
          {EAGAIN, K::kTryAgain, 24, "resource temporarily unavailable"},
          {ELOOP, K::kLinkLoop, 57, "too many levels of symbolic links"},
          {EIO, K::kIoError, 57, "input/output error"},
          {EBADF, K::kIoError, 57, "input/output error"},
      },
      [](long e) { return HostErrorForErrno(static_cast<int>(e), "open", "a.bas"); });
}
#else
TEST(DosHostError, EachWin32ErrorAsTheDosRunShowsItAndToolModeSaysIt) {
  using K = HostErrorKind;
  Check(
      {
          {ERROR_FILE_NOT_FOUND, K::kNotFound, 53, "no such file or directory"},
          {ERROR_PATH_NOT_FOUND, K::kFolderNotFound, 76, "no such file or directory"},
          {ERROR_DIRECTORY, K::kNotAFolder, 76, "not a directory"},
          {ERROR_ACCESS_DENIED, K::kNoPermission, 75, "permission denied"},
          {ERROR_SHARING_VIOLATION, K::kInUse, 70, "in use by another program"},
          {ERROR_LOCK_VIOLATION, K::kInUse, 70, "in use by another program"},
          {ERROR_WRITE_PROTECT, K::kReadOnly, 70, "read-only file system"},
          {ERROR_DISK_FULL, K::kNoSpace, 61, "no space left on device"},
          {ERROR_FILE_TOO_LARGE, K::kTooLarge, 61, "file too large"},
          {ERROR_TOO_MANY_OPEN_FILES, K::kTooManyOpen, 67, "too many open files"},
          {ERROR_NOT_SAME_DEVICE, K::kAcrossDevices, 74, "rename across devices"},
          {ERROR_ALREADY_EXISTS, K::kExists, 58, "file exists"},
          {ERROR_DIR_NOT_EMPTY, K::kNotEmpty, 58, "directory not empty"},
          {ERROR_FILENAME_EXCED_RANGE, K::kTooLong, 64, "file name too long"},
          {ERROR_INVALID_NAME, K::kBadName, 64, "bad file name"},
          {ERROR_BUSY, K::kBusy, 55, "device or resource busy"},
          {ERROR_NOT_READY, K::kNotReady, 71, "drive not ready"},
          {ERROR_CRC, K::kMediaError, 72, "disk media error"},
          {ERROR_BAD_UNIT, K::kUnavailable, 68, "device unavailable"},
          {ERROR_SEM_TIMEOUT, K::kTimedOut, 24, "timed out"},
          {ERROR_GEN_FAILURE, K::kIoError, 57, "input/output error"},
      },
      [](long e) { return HostErrorForWin32(static_cast<unsigned long>(e), "open", "a.bas"); });
}
#endif

// The DOS runtime's view of the host: a failure becomes the run error of
// its number, and a look that fails is a missing file, as DOS knows no
// other answer.
TEST(DosHostError, TheDosViewOfTheHost) {
  MemoryFileSystem host;
  host.Put("a.bas", "x");
  host.faults.push_back({"open", "a.bas", kDiskFull});
  DosHostFiles dos(host);
  try {
    dos.OpenRead("a.bas");
    ADD_FAILURE() << "no failure";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number, kDiskFull);
  }
  EXPECT_EQ(dos.KindOf("a.bas"), FileSystem::Kind::kFile);

  // A host whose looks fail: the host says why, DOS sees a missing file.
  struct FailingLooks : MemoryFileSystem {
    Kind KindOf(const std::string& path) override {
      throw HostError{HostErrorKind::kNoPermission, 13, "stat", path};
    }
    Kind KindOfEntry(const std::string& path) override { return KindOf(path); }
  } failing;
  failing.Put("b.bas", "x");
  DosHostFiles failing_dos(failing);
  EXPECT_THROW(failing.KindOf("b.bas"), HostError);
  EXPECT_EQ(failing_dos.KindOf("b.bas"), FileSystem::Kind::kMissing);
  EXPECT_EQ(failing_dos.KindOfEntry("b.bas"), FileSystem::Kind::kMissing);
}

}  // namespace
