// Tool mode's --backup on Windows, where no two names can be exchanged in
// one step, when the replace is refused: the file changed while it was
// being formatted, or Windows would not replace it. The file keeps its
// text, an older backup stays what it was and no new one is left; every
// file of the folder is read byte for byte. The layout expected is worked
// out here: 4 blanks a level, CR LF kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fakes/memory_std_streams.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_file_system.h"
#include "support/binary_runner.h"
#include "support/scratch_folder.h"
#include "tool/tool_run.h"

namespace {

const std::string kMessy = "IF 1 THEN\r\nPRINT \"lower\"\r\nEND IF\r\n";
const std::string kNeat = "    IF 1 THEN\r\n        PRINT \"lower\"\r\n    END IF\r\n";
const std::string kOlderBackup = "PRINT \"older\"\r\n";
const std::string kSaved = "PRINT \"saved by another program\"\r\n";

std::map<std::string, std::string> Files(const ScratchFolder& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.List()) out[name] = dir.Read(name);
  return out;
}

// The disk, where another program saves over `target` just as the run
// flushes its `at`-th file to the disk (1: the formatted text, 2: the copy
// of the old text that becomes the backup).
class SavedWhileFormatting : public WindowsFileSystem {
 public:
  SavedWhileFormatting(std::string target, int at) : target_(std::move(target)), at_(at) {}
  void Sync(int handle) override {
    WindowsFileSystem::Sync(handle);
    if (++syncs_ != at_) return;
    HANDLE file = CreateFileW(WideFromUtf8(target_).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, kSaved.data(), static_cast<DWORD>(kSaved.size()), &written, nullptr);
    CloseHandle(file);
    saved = true;
  }
  bool saved = false;

 private:
  std::string target_;
  int at_;
  int syncs_ = 0;
};

}  // namespace

// Another program holds the file open without sharing its deletion (an
// editor, a virus scanner): Windows before 10 and Wine can then neither
// replace it nor rename over it. Windows 10 and later replace it all the
// same (the POSIX-style rename).
TEST(WindowsBackup, ARefusedReplaceLeavesTheFileAndTheOlderBackup) {
  for (const bool older : {true, false}) {
    SCOPED_TRACE(older ? "an older backup" : "no backup yet");
    ScratchFolder dir;
    dir.Write("X.BAS", kMessy);
    if (older) dir.Write("X.BAK", kOlderBackup);
    const std::map<std::string, std::string> before = Files(dir);
    HANDLE held = CreateFileW(WideFromUtf8(dir.PathOf("X.BAS")).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ToolResult result = RunZundrelTool(dir.path, {"--backup", "--", "X.BAS"});
    CloseHandle(held);
    if (result.status == 0) {
      EXPECT_EQ(result.err, "reformatted X.BAS\n");
      EXPECT_EQ(Files(dir), (std::map<std::string, std::string>{{"X.BAK", kMessy}, {"X.BAS", kNeat}}));
      continue;
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.find("X.BAS: "), 0u) << result.err;
    const std::string tail = "; left as it was\n";
    EXPECT_TRUE(result.err.size() > tail.size() && result.err.ends_with(tail)) << result.err;
    EXPECT_EQ(Files(dir), before);
  }
}

// An editor's save lands while the run formats the file: the save stays,
// whichever check finds it, and so does the older backup.
TEST(WindowsBackup, AFileChangedWhileBeingFormattedKeepsItsSaveAndTheOlderBackup) {
  for (const int at : {1, 2}) {
    for (const bool older : {true, false}) {
      SCOPED_TRACE(std::string(at == 1 ? "saved as the formatted text is flushed" : "saved as the old text's copy is flushed") +
                   (older ? ", an older backup" : ", no backup yet"));
      ScratchFolder dir;
      dir.Write("game.bas", kMessy);
      if (older) dir.Write("game.bak", kOlderBackup);
      SavedWhileFormatting fs(dir.PathOf("game.bas"), at);
      MemoryStdStreams streams;
      ToolHost host{fs, streams};
      EXPECT_EQ(RunTool(host, {"--backup", "--", dir.PathOf("game.bas")}), 2);
      EXPECT_TRUE(fs.saved);
      std::string shown = dir.PathOf("game.bas");
      for (char& c : shown) c = c == '/' ? '\\' : c;
      EXPECT_EQ(streams.error, shown + ": changed while being formatted; left as it was\n");
      std::map<std::string, std::string> expected = {{"game.bas", kSaved}};
      if (older) expected["game.bak"] = kOlderBackup;
      EXPECT_EQ(Files(dir), expected);
    }
  }
}
