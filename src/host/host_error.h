#ifndef ZUNDREL_HOST_HOST_ERROR_H_
#define ZUNDREL_HOST_HOST_ERROR_H_

#include <string>

// What went wrong in a call to the host, in the host's own terms. The
// host interfaces (file system, standard streams) throw it; each front
// door says it in its own way: the DOS run as the number DOS would have
// given (dos/dos_host_error.h), tool mode and the language server by its
// reason.
enum class HostErrorKind {
  kNotFound,        // no such file
  kFolderNotFound,  // a folder on the way to it is missing
  kNotAFolder,      // a name on the way to it is no folder
  kNoPermission,    // the user may not
  kIsAFolder,       // a folder where a file is wanted
  kProgramFile,     // the file of a program that is running
  kReadOnly,        // a read-only file system or a write-protected disk
  kInUse,           // another program holds the file
  kNoSpace,         // the disk is full
  kQuota,           // the user's disk quota is used up
  kTooLarge,        // larger than the file system allows
  kTooManyOpen,     // too many files open
  kAcrossDevices,   // a rename from one disk to another
  kExists,          // the name is taken
  kNotEmpty,        // a folder that is not empty
  kTooLong,         // a name or path too long
  kBadName,         // a name the host cannot take
  kBusy,            // a device or resource busy
  kNotReady,        // a drive not ready
  kMediaError,      // a disk that cannot be read
  kUnavailable,     // no such device
  kTryAgain,        // a resource that is not there for now
  kTimedOut,        // the host gave up waiting
  kBadHandle,       // no such open file
  kLinkLoop,        // links that lead round in a circle
  kClosed,          // the reading end of a pipe is gone (`| head -1`)
  kIoError,         // anything else
};

struct HostError {
  HostErrorKind kind = HostErrorKind::kIoError;
  long native = 0;        // errno, or the Win32 error code; 0 where the program decided
  std::string operation;  // "open", "read", "rename", ...
  std::string path;       // the path it was asked of, if any
};

// The reason, in the words of today's tools ("no such file or directory",
// "permission denied", "in use by another program").
const char* ReasonOf(HostErrorKind kind);
inline const char* ReasonOf(const HostError& error) { return ReasonOf(error.kind); }

#endif  // ZUNDREL_HOST_HOST_ERROR_H_
