#ifndef ZUNDREL_TESTS_FAKES_FAKE_HOST_ERROR_H_
#define ZUNDREL_TESTS_FAKES_FAKE_HOST_ERROR_H_

#include <string>

#include "base/run_error.h"
#include "host/host_error.h"

// The fakes take their failures as the number the DOS run shows for them
// (tests say "a full disk" as kDiskFull) and raise the host error a real
// host gives for such a failure: the first kind the DOS run shows by that
// number.
// A number no host error stands for (Illegal function call, say) is raised
// as it is, as a RunError: the DOS run shows it, nothing else meets it.
inline bool IsHostErrorNumber(int run_error) {
  switch (run_error) {
    case kFileNotFound: case kPathNotFound: case kPathFileAccessError: case kPermissionDenied:
    case kDiskFull: case kTooManyFiles: case kRenameAcrossDisks: case kFileAlreadyExists:
    case kBadFileName: case kFileAlreadyOpen: case kDiskNotReady: case kDiskMediaError:
    case kDeviceUnavailable: case kDeviceTimeout: case kBadFileNameOrNumber: case kDeviceIoError:
      return true;
    default:
      return false;
  }
}

inline HostErrorKind FakeHostErrorKind(int run_error) {
  switch (run_error) {
    case kFileNotFound: return HostErrorKind::kNotFound;
    case kPathNotFound: return HostErrorKind::kFolderNotFound;
    case kPathFileAccessError: return HostErrorKind::kNoPermission;
    case kPermissionDenied: return HostErrorKind::kReadOnly;
    case kDiskFull: return HostErrorKind::kNoSpace;
    case kTooManyFiles: return HostErrorKind::kTooManyOpen;
    case kRenameAcrossDisks: return HostErrorKind::kAcrossDevices;
    case kFileAlreadyExists: return HostErrorKind::kExists;
    case kBadFileName: return HostErrorKind::kBadName;
    case kFileAlreadyOpen: return HostErrorKind::kBusy;
    case kDiskNotReady: return HostErrorKind::kNotReady;
    case kDiskMediaError: return HostErrorKind::kMediaError;
    case kDeviceUnavailable: return HostErrorKind::kUnavailable;
    case kDeviceTimeout: return HostErrorKind::kTryAgain;
    case kBadFileNameOrNumber: return HostErrorKind::kBadHandle;
    default: return HostErrorKind::kIoError;
  }
}

inline HostError FakeHostError(int run_error, const std::string& operation = "", const std::string& path = "") {
  return HostError{FakeHostErrorKind(run_error), run_error, operation, path};
}

// Throws the failure: a HostError, or the RunError of a number no host
// error stands for.
[[noreturn]] inline void ThrowFakeFailure(int run_error, const std::string& operation, const std::string& path) {
  if (!IsHostErrorNumber(run_error)) throw RunError{run_error};
  throw FakeHostError(run_error, operation, path);
}

#endif  // ZUNDREL_TESTS_FAKES_FAKE_HOST_ERROR_H_
