#include "tool/tool_messages.h"

#include "base/run_error.h"

std::string HostErrorMessage(int run_error) {
  switch (run_error) {
    case kFileNotFound:
    case kPathNotFound: return "no such file or directory";
    case kPathFileAccessError: return "permission denied";
    case kPermissionDenied: return "read-only file system";
    case kDiskFull: return "no space left on device";
    case kTooManyFiles: return "too many open files";
    case kFileAlreadyExists: return "file exists";
    case kBadFileName: return "bad file name";
    case kRenameAcrossDisks: return "rename across devices";
    case kDeviceIoError: return "input/output error";
    case kDeviceUnavailable: return "device unavailable";
    case kFileAlreadyOpen: return "device or resource busy";
    default: return RunErrorMessage(run_error);
  }
}

std::string HostErrorMessage(const RunError& error) {
  return error.in_use_elsewhere ? "in use by another program" : HostErrorMessage(error.number);
}
