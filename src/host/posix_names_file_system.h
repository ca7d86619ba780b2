#ifndef ZUNDREL_HOST_POSIX_NAMES_FILE_SYSTEM_H_
#define ZUNDREL_HOST_POSIX_NAMES_FILE_SYSTEM_H_

#include <string>

#include "base/ascii_case.h"
#include "host/file_system.h"

// The calls of the file interface that a POSIX disk answers the same way
// for every backend (the real one and the tests' in-memory one): names as
// they are, compared by ASCII letters, and no replace that keeps metadata
// (the renames keep what the disk keeps).
class PosixNamesFileSystem : public FileSystem {
 public:
  bool ReplaceKeepingMetadata(const std::string&, const std::string&, const std::string&) override {
    return false;
  }
  bool OffersReplaceKeepingMetadata() override { return false; }
  bool SameNameIgnoringCase(const std::string& a, const std::string& b) override {
    return SameIgnoringCase(a, b);
  }
  bool IgnoresCase() override { return false; }
  std::string AsTheHostReadsIt(const std::string& path) override { return path; }
  std::string ShownPath(const std::string& path) override { return path; }
};

#endif  // ZUNDREL_HOST_POSIX_NAMES_FILE_SYSTEM_H_
