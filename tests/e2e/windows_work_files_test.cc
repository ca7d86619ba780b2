// Tool mode's own files on Windows, end to end: standard input's scratch
// file in the user's temporary folder goes with the run however it ends,
// killed too; of the work files left beside a file formatted in place, the
// next run removes those of dead runs and nothing else. The layout
// expected is worked out here: 4 blanks a level, CR LF kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/windows/process_command_line.h"
#include "host/windows/wide_text.h"
#include "support/binary_runner.h"
#include "support/scratch_folder.h"
#include "tool/spill_buffer.h"

namespace {

const std::string kMessy = "IF 1 THEN\r\nPRINT \"lower\"\r\nEND IF\r\n";
const std::string kNeat = "    IF 1 THEN\r\n        PRINT \"lower\"\r\n    END IF\r\n";

// Each entry's bytes; a folder's as "<folder>".
std::map<std::string, std::string> Files(const ScratchFolder& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.List())
    out[name] = std::filesystem::is_directory(dir.PathOf(name)) ? "<folder>" : dir.Read(name);
  return out;
}

// Sets an environment variable of this process for as long as it lives,
// for the programs it starts.
class SetForChildren {
 public:
  SetForChildren(const wchar_t* name, const std::string& value) : name_(name) {
    wchar_t old[32768];
    const DWORD length = GetEnvironmentVariableW(name, old, 32768);
    if (length > 0 && length < 32768) old_ = std::wstring(old, length);
    had_ = length > 0 && length < 32768;
    SetEnvironmentVariableW(name, WideFromUtf8(value).c_str());
  }
  ~SetForChildren() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
  SetForChildren(const SetForChildren&) = delete;
  SetForChildren& operator=(const SetForChildren&) = delete;

 private:
  const wchar_t* name_;
  std::wstring old_;
  bool had_ = false;
};

}  // namespace

// A run killed while standard input, past the bound in memory, waits in
// its scratch file: Windows removes the file with the run's handles.
TEST(WindowsWorkFiles, StandardInputsScratchFileGoesWithARunThatIsKilled) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.PathOf("tmp"));
  SetForChildren tmp(L"TMP", dir.PathOf("tmp"));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr);
  const std::vector<std::wstring> words{WideFromUtf8(ZUNDREL_BINARY), L"-"};
  std::wstring line = BuildCommandLine(words);
  const std::wstring folder = WideFromUtf8(dir.path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read_end;
  startup.hStdOutput = null_output;
  startup.hStdError = null_output;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(words[0].c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.c_str(), &startup, &process);
  CloseHandle(read_end);
  CloseHandle(null_output);
  ASSERT_TRUE(started) << GetLastError();
  CloseHandle(process.hThread);
  // More than the bound, and the input left open: the run waits for the
  // rest with the text in its scratch file.
  std::string block;
  while (block.size() < (64u << 10)) block += kMessy;
  bool written = true;
  for (size_t sent = 0; written && sent < SpillBuffer::kInMemory + (1u << 20); sent += block.size()) {
    DWORD n = 0;
    written = WriteFile(write_end, block.data(), static_cast<DWORD>(block.size()), &n, nullptr) && n == block.size();
  }
  EXPECT_TRUE(written);
  const auto scratch_files = [&] {
    size_t found = 0;
    for (const std::string& name : dir.List("tmp")) found += name.rfind("zundrel-stdin.zundrel-", 0) == 0;
    return found;
  };
  EXPECT_TRUE(WaitUntil([&] { return scratch_files() > 0; })) << "no scratch file";
  EXPECT_EQ(dir.List("tmp").size(), scratch_files()) << "a file of another kind";
  ASSERT_TRUE(TerminateProcess(process.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(process.hProcess);
  CloseHandle(write_end);
  EXPECT_TRUE(WaitUntil([&] { return dir.List("tmp").empty(); })) << dir.List("tmp").size() << " files left";
}

// Leftovers of dead runs beside a file formatted in place: the next run
// removes its own kind, a plain file of one name owned by the user that no
// living run holds, and nothing else.
TEST(WindowsWorkFiles, TheNextRunRemovesWhatDeadRunsLeftAndNothingElse) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kMessy);
  dir.Write("PROG.BAS.zundrel-a1b2c3", "a dead run's work file");
  dir.Write("PROG.BAS.zundrel-held00", "a living run's work file");
  dir.Write("PROG.BAS.zundrel-linked", "a file with a second name");
  ASSERT_TRUE(CreateHardLinkW(WideFromUtf8(dir.PathOf("other-name")).c_str(),
                              WideFromUtf8(dir.PathOf("PROG.BAS.zundrel-linked")).c_str(), nullptr));
  std::filesystem::create_directory(dir.PathOf("PROG.BAS.zundrel-folder"));
  dir.Write("PROG.BAS.zundrel-TOOBIG", "not a work file's name");
  dir.Write("notes.txt.zundrel-q9w8e7", "beside a file the run does not format");
  // A living run has its work file open as it writes it.
  HANDLE held = CreateFileW(WideFromUtf8(dir.PathOf("PROG.BAS.zundrel-held00")).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ToolResult r = RunZundrelTool(dir.path, {"--", "PROG.BAS"});
  CloseHandle(held);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::map<std::string, std::string> expected = {
      {"PROG.BAS", kNeat},
      {"PROG.BAS.zundrel-held00", "a living run's work file"},
      {"PROG.BAS.zundrel-linked", "a file with a second name"},
      {"other-name", "a file with a second name"},
      {"PROG.BAS.zundrel-folder", "<folder>"},
      {"PROG.BAS.zundrel-TOOBIG", "not a work file's name"},
      {"notes.txt.zundrel-q9w8e7", "beside a file the run does not format"}};
  EXPECT_EQ(Files(dir), expected);
}
