#ifndef ZUNDREL_BASE_RUN_ERROR_H_
#define ZUNDREL_BASE_RUN_ERROR_H_

// A numbered failure of a platform operation. Operations raise it by
// throwing; the run driver catches it in the few places that handle one and
// otherwise turns it into the fatal error report.
struct RunError {
  int number;
};

// The numbers the program raises, with the fixed message of each.
enum RunErrorNumber {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kRenameAcrossDisks = 74,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// "Unprintable error" for a number without a message of its own.
const char* RunErrorMessage(int number);

#endif  // ZUNDREL_BASE_RUN_ERROR_H_
