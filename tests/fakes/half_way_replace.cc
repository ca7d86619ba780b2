#include "fakes/half_way_replace.h"

#include <windows.h>

bool HalfWayReplace::ReplaceKeepingMetadata(const std::string& replacement, const std::string& target,
                                            const std::string& backup) {
  // The other program lets go as soon as the backend is done with the call.
  struct LetGoAfter {
    HalfWayReplace& fs;
    ~LetGoAfter() { fs.LetGo(); }
  } after{*this};
  return WindowsFileSystem::ReplaceKeepingMetadata(replacement, target, backup);
}

unsigned long HalfWayReplace::ReplaceCall(const std::wstring& replaced, const std::wstring& replacement,
                                          const std::wstring& backup) {
  ++calls;
  unsigned long error = ERROR_UNABLE_TO_MOVE_REPLACEMENT;
  switch (stop_) {
    case Stop::kNeitherMoved: break;
    case Stop::kReplacedRemoved: {
      // The name is free at once; the file goes with the last handle that
      // has it open (the caller's lock, say).
      const std::wstring gone = replaced + L".removed";
      if (!MoveFileExW(replaced.c_str(), gone.c_str(), 0) || !DeleteFileW(gone.c_str())) return GetLastError();
      break;
    }
    case Stop::kReplacedUnderBackup: {
      const DWORD attributes = GetFileAttributesW(replaced.c_str());
      if (!MoveFileExW(replaced.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING)) return GetLastError();
      if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(replacement.c_str(), attributes);
      error = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
      break;
    }
  }
  if (held_ != Held::kNothing) Hold(replacement);
  if (held_ == Held::kNewAndOld) Hold(backup);
  return error;
}

void HalfWayReplace::Hold(const std::wstring& path) {
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // Not held, the backend moves what it should not be able to, and the
  // test's expected files say so.
  if (held != INVALID_HANDLE_VALUE) handles_.push_back(held);
}

void HalfWayReplace::LetGo() {
  for (void* held : handles_) CloseHandle(held);
  handles_.clear();
}
