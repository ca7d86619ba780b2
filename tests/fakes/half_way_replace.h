#ifndef ZUNDREL_TESTS_FAKES_HALF_WAY_REPLACE_H_
#define ZUNDREL_TESTS_FAKES_HALF_WAY_REPLACE_H_

#include <string>
#include <vector>

#include "host/windows/windows_file_system.h"

// The Windows disk, with ReplaceFileW stopping half way as Windows
// documents each of its failures: the names left as that failure leaves
// them, then the error. Another program may hold files open from then
// until the backend's replace is over, so that the backend cannot move
// them; the caller's clean-up after it finds them free. Everything else is
// the real disk.
class HalfWayReplace : public WindowsFileSystem {
 public:
  enum class Stop {
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT (1176) with a backup name: "the
    // replaced and replacement files retain their original file names".
    kNeitherMoved,
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT as documented for a call without a
    // backup name: "the replaced file no longer exists and the replacement
    // file exists under its original name".
    kReplacedRemoved,
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 (1177): the replaced file "still
    // exists with a different name", the backup's (an older file there
    // replaced); the replacement under its own name, with the replaced
    // file's attributes.
    kReplacedUnderBackup,
  };
  // What the other program holds, without sharing deletion (so that the
  // file can be neither renamed nor removed): nothing, the replacement, or
  // the replacement and the file at the backup's name.
  enum class Held { kNothing, kNew, kNewAndOld };

  HalfWayReplace(Stop stop, Held held) : stop_(stop), held_(held) {}
  ~HalfWayReplace() override { LetGo(); }

  bool ReplaceKeepingMetadata(const std::string& replacement, const std::string& target,
                              const std::string& backup) override;

  // How many replaces the backend asked of Windows.
  int calls = 0;

 protected:
  unsigned long ReplaceCall(const std::wstring& replaced, const std::wstring& replacement,
                            const std::wstring& backup) override;

 private:
  void Hold(const std::wstring& path);
  void LetGo();

  Stop stop_;
  Held held_;
  std::vector<void*> handles_;
};

#endif  // ZUNDREL_TESTS_FAKES_HALF_WAY_REPLACE_H_
