#include "host/host_error.h"

const char* ReasonOf(HostErrorKind kind) {
  switch (kind) {
    case HostErrorKind::kNotFound:
    case HostErrorKind::kFolderNotFound: return "no such file or directory";
    case HostErrorKind::kNotAFolder: return "not a directory";
    case HostErrorKind::kNoPermission: return "permission denied";
    case HostErrorKind::kIsAFolder: return "is a directory";
    case HostErrorKind::kProgramFile: return "text file busy";
    case HostErrorKind::kReadOnly: return "read-only file system";
    case HostErrorKind::kInUse: return "in use by another program";
    case HostErrorKind::kNoSpace: return "no space left on device";
    case HostErrorKind::kQuota: return "disk quota exceeded";
    case HostErrorKind::kTooLarge: return "file too large";
    case HostErrorKind::kTooManyOpen: return "too many open files";
    case HostErrorKind::kAcrossDevices: return "rename across devices";
    case HostErrorKind::kExists: return "file exists";
    case HostErrorKind::kNotEmpty: return "directory not empty";
    case HostErrorKind::kTooLong: return "file name too long";
    case HostErrorKind::kBadName: return "bad file name";
    case HostErrorKind::kBusy: return "device or resource busy";
    case HostErrorKind::kNotReady: return "drive not ready";
    case HostErrorKind::kMediaError: return "disk media error";
    case HostErrorKind::kUnavailable: return "device unavailable";
    case HostErrorKind::kTryAgain: return "resource temporarily unavailable";
    case HostErrorKind::kTimedOut: return "timed out";
    case HostErrorKind::kBadHandle: return "bad file descriptor";
    case HostErrorKind::kLinkLoop: return "too many levels of symbolic links";
    case HostErrorKind::kClosed: return "broken pipe";
    case HostErrorKind::kIoError:
    default: return "input/output error";
  }
}
