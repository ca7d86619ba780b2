// The Win32 backends on the real disk of the machine the tests run on:
// Windows, or Wine here. The run errors expected are the ones DOS gave for
// each situation, written out here.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "host/windows/process_command_line.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_date.h"
#include "dos/dos_host_error.h"
#include "host/windows/windows_file_system.h"
#include "support/scratch_folder.h"
#include "support/wine_unix_side.h"
#include "tool/spill_buffer.h"

namespace {

// The run error the DOS run shows for what an operation raised; 0 when it
// raised none.
template <typename Operation>
int ErrorOf(Operation operation) {
  try {
    operation();
  } catch (const HostError& error) {
    return DosErrorNumber(error);
  }
  return 0;
}

// What the host says went wrong.
template <typename Operation>
std::string ReasonFor(Operation operation) {
  try {
    operation();
  } catch (const HostError& error) {
    return ReasonOf(error);
  }
  return "";
}

}  // namespace

// What only Windows itself shows: the suite WindowsOnly is left out of the
// run under Wine (scripts/test-windows.sh lists it), and skips, saying
// why, when started there by hand.
TEST(WindowsOnly, AReadOnlyFileCannotBeOpenedForWriting) {
  if (UnderWine()) GTEST_SKIP() << "untested under Wine: Wine run by root writes read-only files";
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "old");
  const std::wstring path = WideFromUtf8(dir.PathOf("PROG.BAS"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(fs.IsWritable(dir.PathOf("PROG.BAS")));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir.Read("PROG.BAS"), "old");
}

TEST(WindowsOnly, ATargetAnotherProgramHoldsOpenIsReplacedInOneStep) {
  if (UnderWine()) GTEST_SKIP() << "untested under Wine: Wine 8 has no POSIX-style rename";
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "old");
  dir.Write("PROG.@$@", "formatted");
  // An editor that has it open, sharing it with everyone.
  HANDLE held = CreateFileW(WideFromUtf8(dir.PathOf("PROG.BAS")).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  fs.RenameReplace(dir.PathOf("PROG.@$@"), dir.PathOf("PROG.BAS"));
  CloseHandle(held);
  EXPECT_EQ(dir.Read("PROG.BAS"), "formatted");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROG.BAS"});
}

// ReplaceFileW's keeping of what NTFS holds besides the text: Wine keeps
// no streams, and on this disk no hidden attribute, so only Windows shows
// it. (ACLs and the owner go the same way, by the same call.)
TEST(WindowsOnly, AReplacedFileKeepsItsStreamsCreationTimeAndAttributes) {
  if (UnderWine()) GTEST_SKIP() << "untested under Wine: Wine has no alternate data streams";
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "old");
  dir.Write("PROG.@$@", "formatted");
  const std::wstring source = WideFromUtf8(dir.PathOf("PROG.BAS"));
  // A browser's mark of a download, and a creation time of long ago.
  HANDLE stream = CreateFileW((source + L":Zone.Identifier").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(stream, INVALID_HANDLE_VALUE);
  const char zone[] = "[ZoneTransfer]\r\nZoneId=3\r\n";
  DWORD written = 0;
  WriteFile(stream, zone, sizeof zone - 1, &written, nullptr);
  CloseHandle(stream);
  HANDLE file = CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME long_ago{0x12345678u, 0x01c00000u};
  ASSERT_TRUE(SetFileTime(file, &long_ago, nullptr, nullptr));
  CloseHandle(file);
  ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_HIDDEN));

  ASSERT_TRUE(fs.ReplaceKeepingMetadata(dir.PathOf("PROG.@$@"), dir.PathOf("PROG.BAS"),
                                        dir.PathOf("PROG.BAK")));
  EXPECT_EQ(dir.Read("PROG.BAS"), "formatted");
  EXPECT_EQ(dir.Read("PROG.BAK"), "old");
  EXPECT_EQ(ReadWholeFile(dir.PathOf("PROG.BAS") + ":Zone.Identifier"), zone);
  WIN32_FILE_ATTRIBUTE_DATA now;
  ASSERT_TRUE(GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &now));
  EXPECT_EQ(now.ftCreationTime.dwLowDateTime, long_ago.dwLowDateTime);
  EXPECT_EQ(now.ftCreationTime.dwHighDateTime, long_ago.dwHighDateTime);
  EXPECT_NE(now.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Standard input's scratch file is marked temporary: Windows keeps it in
// the cache where it fits rather than write it out.
TEST(WindowsOnly, AScratchFileIsTemporary) {
  if (UnderWine()) GTEST_SKIP() << "untested under Wine: Wine 8 keeps no temporary attribute";
  ScratchFolder dir;
  WindowsFileSystem fs;
  const int handle = fs.CreateScratch(dir.PathOf("SPILL"));
  fs.Write(handle, "spilt", 5);
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(dir.PathOf("SPILL")).c_str());
  fs.Close(handle);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_TEMPORARY, 0u) << attributes;
}

// The swap in one call: the old file goes on as the backup, the new one
// takes its attributes, the read-only one too (which Windows would not
// replace), and the run's own lock on the old file is no obstacle. (Wine
// here keeps no hidden attribute: that one is tried only on Windows.)
TEST(WindowsFileSystem, ReplaceKeepsTheOldFileAsTheBackupWithItsAttributes) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "old");
  dir.Write("PROG.@$@", "formatted");
  const std::wstring source = WideFromUtf8(dir.PathOf("PROG.BAS"));
  const std::wstring backup = WideFromUtf8(dir.PathOf("PROG.BAK"));
  const DWORD kept = FILE_ATTRIBUTE_READONLY;
  ASSERT_TRUE(SetFileAttributesW(source.c_str(), kept));
  const int lock = fs.Lock(dir.PathOf("PROG.BAS"));
  ASSERT_GE(lock, 0);
  ASSERT_TRUE(fs.OffersReplaceKeepingMetadata());
  ASSERT_TRUE(fs.ReplaceKeepingMetadata(dir.PathOf("PROG.@$@"), dir.PathOf("PROG.BAS"),
                                        dir.PathOf("PROG.BAK")));
  fs.Unlock(lock);
  EXPECT_EQ(dir.Read("PROG.BAS"), "formatted");
  EXPECT_EQ(dir.Read("PROG.BAK"), "old");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROG.BAK", "PROG.BAS"}));
  EXPECT_EQ(GetFileAttributesW(source.c_str()) & kept, kept);
  EXPECT_EQ(GetFileAttributesW(backup.c_str()) & kept, kept);

  // Without a backup the old file goes; the new one is read-only as it was.
  dir.Write("NEW.@$@", "newer");
  ASSERT_TRUE(fs.ReplaceKeepingMetadata(dir.PathOf("NEW.@$@"), dir.PathOf("PROG.BAS"), ""));
  EXPECT_EQ(dir.Read("PROG.BAS"), "newer");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROG.BAK", "PROG.BAS"}));
  EXPECT_EQ(GetFileAttributesW(source.c_str()) & kept, kept);

  // A replacement that is missing moves nothing: the old file stays, with
  // its attribute back.
  EXPECT_NE(ErrorOf([&] {
              fs.ReplaceKeepingMetadata(dir.PathOf("GONE.@$@"), dir.PathOf("PROG.BAS"),
                                        dir.PathOf("OTHER.BAK"));
            }),
            0);
  EXPECT_EQ(dir.Read("PROG.BAS"), "newer");
  EXPECT_EQ(GetFileAttributesW(source.c_str()) & kept, kept);
  SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Two names one apart from letter case, as a case-sensitive folder holds
// them (made here through Wine's Unix side): the replacing file cannot take
// a name that another answers to, and ReplaceFileW stops half way, the old
// file gone from its name (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 with a
// backup; without one the old file is given a name of the program's, where
// Windows would have removed it: ERROR_UNABLE_TO_MOVE_REPLACEMENT). Neither
// text is lost: the failure says where each is, and every file of the
// folder is what it was or holds one of the texts.
TEST(WindowsFileSystem, AReplaceStoppedHalfWaySaysWhereEachTextIs) {
  if (!UnderWine()) GTEST_SKIP() << "the twin is made through Wine's Unix side";
  for (const bool with_backup : {true, false}) {
    SCOPED_TRACE(with_backup ? "with a backup" : "without a backup");
    ScratchFolder dir;
    WindowsFileSystem fs;
    dir.Write("game.bas", "lower");
    dir.Write("game.bas.zundrel-new", "formatted");
    ASSERT_TRUE(WriteThroughUnixSide(dir.PathOf("GAME.BAS"), "upper"));
    const std::string backup = with_backup ? dir.PathOf("game.bak") : "";
    ReplaceLeftApart apart;
    bool thrown = false;
    try {
      fs.ReplaceKeepingMetadata(dir.PathOf("game.bas.zundrel-new"), dir.PathOf("game.bas"), backup);
    } catch (const ReplaceLeftApart& caught) {
      apart = caught;
      thrown = true;
    }
    ASSERT_TRUE(thrown);
    EXPECT_EQ(DosErrorNumber(apart), kPathFileAccessError);
    EXPECT_EQ(apart.new_text_at, dir.PathOf("game.bas.zundrel-new"));
    const std::string old_name = apart.old_text_at.substr(apart.old_text_at.find_last_of('/') + 1);
    if (with_backup)
      EXPECT_EQ(old_name, "game.bak");
    else
      EXPECT_TRUE(old_name.starts_with("game.bas.zundrel-old-")) << old_name;
    std::vector<std::string> names = {"GAME.BAS", old_name, "game.bas.zundrel-new"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.List(), names);
    EXPECT_EQ(ReadThroughUnixSide(dir.PathOf("GAME.BAS")), "upper");
    EXPECT_EQ(ReadThroughUnixSide(dir.PathOf(old_name)), "lower");
    EXPECT_EQ(ReadThroughUnixSide(dir.PathOf("game.bas.zundrel-new")), "formatted");
    EXPECT_TRUE(RemoveThroughUnixSide(dir.path));
  }
}

// A name removed while a handle has its file open stays, and stays taken,
// until that handle is closed: a second name of a file a run still holds,
// or one another program holds with delete sharing. It is free at once.
TEST(WindowsFileSystem, ANameRemovedWhileItsFileIsOpenIsFreeAtOnce) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("X.BAS", "old");
  ASSERT_TRUE(fs.Link(dir.PathOf("X.BAS"), dir.PathOf("X.BAK")));
  HANDLE held = CreateFileW(WideFromUtf8(dir.PathOf("X.BAS")).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  fs.Remove(dir.PathOf("X.BAK"));
  EXPECT_EQ(fs.KindOfEntry(dir.PathOf("X.BAK")), FileSystem::Kind::kMissing);
  const int made = fs.CreateNew(dir.PathOf("X.BAK"));
  fs.Write(made, "new", 3);
  fs.Close(made);
  CloseHandle(held);
  EXPECT_EQ(dir.Read("X.BAS"), "old");
  EXPECT_EQ(dir.Read("X.BAK"), "new");
  // The name it was moved to went with the last handle.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"X.BAK", "X.BAS"}));
}

// What Windows opens as a device whatever folder it is named in, and what
// it does not: the kind says so before anything is opened for reading.
TEST(WindowsFileSystem, DevicesAreNoFiles) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  for (const char* name : {"COM10.bas", "CONSOLE.BAS", "auxiliary.bas", "NULL", "LPT.TXT", "PRN1"})
    dir.Write(name, "plain");
  struct Case {
    std::string path;
    FileSystem::Kind kind;
  } cases[] = {
      {"CON", FileSystem::Kind::kOther},
      {"con", FileSystem::Kind::kOther},
      {dir.PathOf("aux.bas"), FileSystem::Kind::kOther},
      {dir.PathOf("COM1.bas"), FileSystem::Kind::kOther},
      {dir.PathOf("com9"), FileSystem::Kind::kOther},
      {dir.PathOf("LPT1.txt"), FileSystem::Kind::kOther},
      {dir.PathOf("nul"), FileSystem::Kind::kOther},
      {dir.PathOf("Prn.Bas"), FileSystem::Kind::kOther},
      {dir.PathOf("CON .bas"), FileSystem::Kind::kOther},
      {dir.PathOf("CONOUT$"), FileSystem::Kind::kOther},
      {dir.PathOf("COM10.bas"), FileSystem::Kind::kFile},
      {dir.PathOf("CONSOLE.BAS"), FileSystem::Kind::kFile},
      {dir.PathOf("auxiliary.bas"), FileSystem::Kind::kFile},
      {dir.PathOf("NULL"), FileSystem::Kind::kFile},
      {dir.PathOf("LPT.TXT"), FileSystem::Kind::kFile},
      {dir.PathOf("PRN1"), FileSystem::Kind::kFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs.KindOfEntry(c.path), c.kind) << c.path;
    EXPECT_EQ(fs.KindOf(c.path), c.kind) << c.path;
  }
}

// A name as Windows reads it: "\\" and "/" alike, the blanks and dots that
// end a name dropped, and a short name as the long name Windows itself
// gives for it (GetShortPathNameW is the model); a "\\?\" path exactly.
TEST(WindowsFileSystem, NamesAreReadAsWindowsReadsThem) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("LongProgramName.bas", "long");
  struct Case {
    std::string given, read;
  } cases[] = {
      {"F.BAS.", "F.BAS"},
      {"F.BAS. . ", "F.BAS"},
      {"src\\sub\\a.bas", "src/sub/a.bas"},
      {"src\\sub. /a.bas.", "src/sub/a.bas"},
      {"../up/./a.bas", "../up/./a.bas"},
      {"//?/C:/x/F.BAS.", "//?/C:/x/F.BAS."},
      {"plain.bas", "plain.bas"},
  };
  for (const Case& c : cases) EXPECT_EQ(fs.AsTheHostReadsIt(c.given), c.read) << c.given;

  wchar_t short_name[MAX_PATH] = {};
  const std::wstring long_path = WideFromUtf8(dir.PathOf("LongProgramName.bas"));
  ASSERT_NE(GetShortPathNameW(long_path.c_str(), short_name, MAX_PATH), 0u);
  std::string given = Utf8FromWide(short_name);
  for (char& c : given) c = c == '\\' ? '/' : c;
  const std::string read = fs.AsTheHostReadsIt(given);
  EXPECT_EQ(read.substr(read.find_last_of('/') + 1), "LongProgramName.bas") << given;
  EXPECT_EQ(ReadWholeFile(read), "long");
}

TEST(WindowsFileSystem, FailuresAreTheRunErrorsDosGave) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "old");
  dir.Write("PROG.BAK", "older");
  std::filesystem::create_directory(dir.PathOf("SUB"));
  struct Case {
    const char* what;
    std::function<void()> operation;
    int expected;
  } cases[] = {
      {"open a missing file", [&] { fs.OpenRead(dir.PathOf("MISSING.BAS")); }, kFileNotFound},
      {"open in a missing folder", [&] { fs.OpenRead(dir.PathOf("NODIR/PROG.BAS")); }, kPathNotFound},
      {"open a folder", [&] { fs.OpenRead(dir.PathOf("SUB")); }, kPathFileAccessError},
      {"create in a missing folder", [&] { fs.CreateNew(dir.PathOf("NODIR/X.@$@")); }, kPathNotFound},
      {"list a missing folder", [&] { fs.ListDirectory(dir.PathOf("NODIR")); }, kPathNotFound},
      {"remove a missing file", [&] { fs.Remove(dir.PathOf("MISSING.BAK")); }, kFileNotFound},
      {"rename a missing file", [&] { fs.RenameNoReplace(dir.PathOf("MISSING"), dir.PathOf("NEW")); },
       kFileNotFound},
      {"rename onto a file", [&] { fs.RenameNoReplace(dir.PathOf("PROG.BAS"), dir.PathOf("PROG.BAK")); },
       kFileAlreadyExists},
      {"a NUL inside a name", [&] { fs.OpenRead(dir.PathOf(std::string("PROG.BAS\0X", 10))); },
       kBadFileName},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.operation), c.expected) << c.what;
  // The refused rename replaced nothing.
  EXPECT_EQ(dir.Read("PROG.BAS"), "old");
  EXPECT_EQ(dir.Read("PROG.BAK"), "older");
}

TEST(WindowsFileSystem, AFileAnotherProgramHoldsIsAPermissionError) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", "text");
  WindowsFileSystem fs;
  // Opened for writing without sharing, as an editor might hold it.
  HANDLE held = CreateFileW(WideFromUtf8(dir.PathOf("PROG.BAS")).c_str(), GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ErrorOf([&] { fs.OpenRead(dir.PathOf("PROG.BAS")); }), kPermissionDenied);
  // Tool mode says why: another program has it, the disk is not read-only.
  EXPECT_EQ(ReasonFor([&] { fs.OpenRead(dir.PathOf("PROG.BAS")); }), "in use by another program");
  CloseHandle(held);
  EXPECT_EQ(dir.Read("PROG.BAS"), "text");
}

TEST(WindowsFileSystem, WritesReadsAndRenamesWideNames) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  const std::string name = "\xc3\x9c" "ber \xce\xb1\xce\xb2.BAS";  // "Über αβ.BAS"
  int out = fs.CreateNew(dir.PathOf(name));
  const std::string text(100000, 'x');
  fs.Write(out, text.data(), text.size());
  fs.Sync(out);
  fs.Close(out);
  EXPECT_EQ(fs.KindOf(dir.PathOf(name)), FileSystem::Kind::kFile);
  EXPECT_EQ(fs.KindOf(dir.path), FileSystem::Kind::kDirectory);
  EXPECT_EQ(fs.ListDirectory(dir.path), std::vector<std::string>{name});
  // The name on the disk is the same one, seen through another API.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WideFromUtf8(dir.PathOf(name)))));

  fs.RenameNoReplace(dir.PathOf(name), dir.PathOf("NEW.BAS"));
  int in = fs.OpenRead(dir.PathOf("new.bas"));  // names match without regard to case
  std::string back(text.size() + 10, '\0');
  size_t got = 0, n = 0;
  while ((n = fs.Read(in, back.data() + got, back.size() - got)) > 0) got += n;
  fs.Close(in);
  back.resize(got);
  EXPECT_EQ(back, text);
  EXPECT_EQ(fs.ListDirectory(dir.path), std::vector<std::string>{"NEW.BAS"});
}

TEST(WindowsFileSystem, TheReadOnlyAttributeIsTheWritePermission) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("SOURCE.BAS", "a");
  dir.Write("WORK.@$@", "b");
  EXPECT_TRUE(fs.IsWritable(dir.PathOf("SOURCE.BAS")));
  EXPECT_TRUE(fs.IsWritable(dir.PathOf("MISSING")));
  const std::wstring source = WideFromUtf8(dir.PathOf("SOURCE.BAS"));
  ASSERT_TRUE(SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(fs.IsWritable(dir.PathOf("SOURCE.BAS")));
  // Windows will not delete it (Wine run by root will still let it be
  // written: that refusal is not tested here).
  EXPECT_FALSE(DeleteFileW(source.c_str()));
  EXPECT_EQ(dir.Read("SOURCE.BAS"), "a");
  // The formatted file takes the source's attribute.
  fs.CopyPermissions(dir.PathOf("SOURCE.BAS"), dir.PathOf("WORK.@$@"));
  EXPECT_FALSE(fs.IsWritable(dir.PathOf("WORK.@$@")));
  // The program's own read-only file goes, as unlink would take it: the DOS
  // run honours the attribute itself before it deletes a user's file.
  fs.Remove(dir.PathOf("WORK.@$@"));
  EXPECT_FALSE(dir.Exists("WORK.@$@"));
  dir.Write("WORK.@$@", "b");
  SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
  fs.CopyPermissions(dir.PathOf("SOURCE.BAS"), dir.PathOf("WORK.@$@"));
  EXPECT_TRUE(fs.IsWritable(dir.PathOf("WORK.@$@")));
}

// The steps of the swap and of tool mode's in-place write, as the run takes
// them: the lock, the second name, the replacing rename, and the checks
// that the file is still the one that was read.
TEST(WindowsFileSystem, LockLinkAndReplaceAsTheSwapTakesThem) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "old");
  dir.Write("PROG.@$@", "formatted");
  const std::string source = dir.PathOf("PROG.BAS");

  const int lock = fs.Lock(source);
  ASSERT_GE(lock, 0);
  // Another run finds it taken; the file can still be read by anyone.
  WindowsFileSystem other;
  EXPECT_EQ(other.Lock(source), -1);
  EXPECT_EQ(dir.Read("PROG.BAS"), "old");
  int in = fs.OpenRead(source);
  const FileSystem::Identity read = fs.IdentityOf(in);
  fs.Close(in);
  EXPECT_EQ(fs.IdentityOfPath(source), read);
  EXPECT_EQ(read.size, 3u);

  // An exclusive create refuses a taken name, and so does a link.
  EXPECT_EQ(ErrorOf([&] { fs.CreateNew(source); }), kFileAlreadyExists);
  EXPECT_EQ(dir.Read("PROG.BAS"), "old");
  ASSERT_TRUE(fs.Link(source, dir.PathOf("PROG.BAK")));
  EXPECT_EQ(ErrorOf([&] { fs.Link(source, dir.PathOf("PROG.BAK")); }), kFileAlreadyExists);
  // Both names are the one file, unchanged; a new name moves its change
  // time.
  EXPECT_TRUE(fs.IdentityOfPath(dir.PathOf("PROG.BAK")).SameContents(read));

  // The work file replaces the locked source in one step.
  fs.RenameReplace(dir.PathOf("PROG.@$@"), source);
  fs.Unlock(lock);
  EXPECT_EQ(dir.Read("PROG.BAS"), "formatted");
  EXPECT_EQ(dir.Read("PROG.BAK"), "old");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROG.BAK", "PROG.BAS"}));
  EXPECT_NE(fs.IdentityOfPath(source), read);
  // The lock went with the rename: the next run takes it.
  const int again = other.Lock(source);
  EXPECT_GE(again, 0);
  other.Unlock(again);

  // A fresh file by an exclusive create; a file that is not a link is its
  // own resolution.
  int made = fs.CreateNew(dir.PathOf("NEW.BAS"));
  fs.Write(made, "n", 1);
  fs.Close(made);
  EXPECT_EQ(dir.Read("NEW.BAS"), "n");
  EXPECT_EQ(fs.KindOfEntry(source), FileSystem::Kind::kFile);
  EXPECT_EQ(fs.ResolveLinks(source), source);
}

// What a run may take for a work file of its own left at its name: a plain
// file of one name that the user (or the source's owner) owns; never a
// folder or a second name of another file.
TEST(WindowsFileSystem, OnlyAPlainFileOfOursIsTakenForALeftover) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("PROG.BAS", "source");
  dir.Write("PROG.@$@", "left over");
  std::filesystem::create_directory(dir.PathOf("DIR.@$@"));
  const int source = fs.OpenRead(dir.PathOf("PROG.BAS"));
  EXPECT_TRUE(fs.IsOwnPlainFile(dir.PathOf("PROG.@$@"), -1));
  EXPECT_TRUE(fs.IsOwnPlainFile(dir.PathOf("PROG.@$@"), source));
  EXPECT_FALSE(fs.IsOwnPlainFile(dir.PathOf("DIR.@$@"), source));
  EXPECT_FALSE(fs.IsOwnPlainFile(dir.PathOf("MISSING.@$@"), source));
  ASSERT_TRUE(fs.Link(dir.PathOf("PROG.BAS"), dir.PathOf("LINK.@$@")));
  EXPECT_FALSE(fs.IsOwnPlainFile(dir.PathOf("LINK.@$@"), source));
  fs.Close(source);
}

// Standard input's scratch file: made new, never over a name that is
// there; shared with nobody while it is written and read back through its
// own handle, from any place; and gone with its handle.
TEST(WindowsFileSystem, AScratchFileIsKeptFromOthersReadBackAndGoneWithItsHandle) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  dir.Write("TAKEN", "there before");
  EXPECT_EQ(ErrorOf([&] { fs.CreateScratch(dir.PathOf("TAKEN")); }), kFileAlreadyExists);
  EXPECT_EQ(dir.Read("TAKEN"), "there before");
  const std::string path = dir.PathOf("SPILL");
  const int handle = fs.CreateScratch(path);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string block(1000 + i, static_cast<char>('a' + i % 26));
    fs.Write(handle, block.data(), block.size());
    expected += block;
  }
  const std::wstring wide = WideFromUtf8(path);
  for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}, DWORD{DELETE}}) {
    HANDLE other = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "opened by another for access " << access;
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(ErrorOf([&] { WindowsFileSystem().OpenRead(path); }), kPermissionDenied);
  EXPECT_FALSE(fs.RemoveLeftover(path)) << "removed while its run holds it";
  // Two readers at once, one in blocks of 4,096 bytes and one of 777.
  std::string first, second;
  char block[4096];
  for (;;) {
    const size_t a = fs.ReadAt(handle, first.size(), block, sizeof block);
    first.append(block, a);
    const size_t b = fs.ReadAt(handle, second.size(), block, 777);
    second.append(block, b);
    if (a == 0 && b == 0) break;
  }
  EXPECT_TRUE(first == expected);
  EXPECT_TRUE(second == expected);
  EXPECT_EQ(fs.ReadAt(handle, 1000, block, 5), 5u);
  EXPECT_EQ(std::string(block, 5), expected.substr(1000, 5));
  EXPECT_EQ(fs.ReadAt(handle, expected.size() + 7, block, sizeof block), 0u);
  fs.Close(handle);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"TAKEN"}) << "the scratch file outlived its handle";
}

// The user's temporary folder as Windows names it (TMP first), written as
// the program writes paths: "/" for each "\", none at the end but a
// drive's own.
TEST(WindowsFileSystem, TheTemporaryFolderIsTheUsersAsWindowsNamesIt) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  const std::string folder = fs.TemporaryFolder();
  EXPECT_EQ(fs.KindOf(folder), FileSystem::Kind::kDirectory) << folder;
  wchar_t kept[MAX_PATH + 1];
  const DWORD kept_length = GetEnvironmentVariableW(L"TMP", kept, MAX_PATH + 1);
  std::string windows_form = dir.path;
  std::replace(windows_form.begin(), windows_form.end(), '/', '\\');
  const struct {
    std::string tmp, folder;
  } cases[] = {
      {windows_form + "\\", dir.path},
      {windows_form, dir.path},
      {"C:\\", "C:/"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", WideFromUtf8(c.tmp).c_str()));
    EXPECT_EQ(fs.TemporaryFolder(), c.folder) << c.tmp;
  }
  SetEnvironmentVariableW(L"TMP", kept_length > 0 && kept_length <= MAX_PATH ? kept : nullptr);
  EXPECT_EQ(fs.TemporaryFolder(), folder);
}

// Standard input beyond the bound on the real disk: the bytes come back
// as they went in, the scratch file is kept from every other opener while
// it is there, and it goes with the buffer.
TEST(WindowsFileSystem, BytesBeyondTheSpillBoundComeBackAndTheirFileGoes) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  std::string all;
  {
    SpillBuffer buffer(fs, dir.path, nullptr, 1000);
    for (size_t size = 1; all.size() < 45000; size = size % 300 + 1) {
      std::string piece;
      for (size_t i = 0; i < size; ++i) piece += static_cast<char>('a' + (all.size() + i) % 26);
      buffer.Append(piece);
      all += piece;
      if (all.size() <= 1000) {
        EXPECT_TRUE(dir.List().empty()) << "a file within the bound, at " << all.size();
      }
    }
    const std::vector<std::string> made = dir.List();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("zundrel-stdin.zundrel-", 0), 0u) << made[0];
    EXPECT_EQ(ReadWholeFile(dir.PathOf(made[0])), "") << "read by another opener";
    std::string back;
    buffer.ReadBack(all.size(), [&](std::string_view block) { back += block; });
    EXPECT_TRUE(back == all);
    auto reading = buffer.Reading();
    std::string read;
    char block[1000];
    for (size_t n; (n = reading(block, sizeof block)) > 0;) read.append(block, n);
    EXPECT_TRUE(read == all);
  }
  EXPECT_TRUE(dir.List().empty()) << "the scratch file outlived its buffer";
}

// A work file an earlier run left goes; one that a living run holds open
// (being written, or read) stays, and so does anything but a plain file of
// one name: a folder, a second name of a file.
TEST(WindowsFileSystem, ALeftoverGoesUnlessALivingRunHoldsIt) {
  ScratchFolder dir;
  WindowsFileSystem fs, living;
  dir.Write("PROG.BAS.zundrel-dead00", "a dead run's");
  EXPECT_TRUE(fs.RemoveLeftover(dir.PathOf("PROG.BAS.zundrel-dead00")));
  EXPECT_FALSE(dir.Exists("PROG.BAS.zundrel-dead00"));
  EXPECT_FALSE(fs.RemoveLeftover(dir.PathOf("PROG.BAS.zundrel-dead00"))) << "a missing file";

  // Being written by a living run, as its work files are made.
  const std::string written = dir.PathOf("PROG.BAS.zundrel-write0");
  const int made = living.CreateNew(written);
  living.Write(made, "half", 4);
  EXPECT_FALSE(fs.RemoveLeftover(written));
  living.Close(made);
  EXPECT_EQ(dir.Read("PROG.BAS.zundrel-write0"), "half");
  EXPECT_TRUE(fs.RemoveLeftover(written)) << "once its run let go of it";
  EXPECT_FALSE(dir.Exists("PROG.BAS.zundrel-write0"));

  // Read by another program that shares it with everyone.
  dir.Write("PROG.BAS.zundrel-read00", "being read");
  const int reading = living.OpenRead(dir.PathOf("PROG.BAS.zundrel-read00"));
  EXPECT_FALSE(fs.RemoveLeftover(dir.PathOf("PROG.BAS.zundrel-read00")));
  living.Close(reading);
  EXPECT_EQ(dir.Read("PROG.BAS.zundrel-read00"), "being read");

  // Read-only: removed, as unlink would.
  dir.Write("PROG.BAS.zundrel-rdonly", "read-only");
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(dir.PathOf("PROG.BAS.zundrel-rdonly")).c_str(),
                                 FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(fs.RemoveLeftover(dir.PathOf("PROG.BAS.zundrel-rdonly")));
  EXPECT_FALSE(dir.Exists("PROG.BAS.zundrel-rdonly"));

  std::filesystem::create_directory(dir.PathOf("PROG.BAS.zundrel-folder"));
  EXPECT_FALSE(fs.RemoveLeftover(dir.PathOf("PROG.BAS.zundrel-folder")));
  dir.Write("PROG.BAS.zundrel-linked", "two names");
  ASSERT_TRUE(fs.Link(dir.PathOf("PROG.BAS.zundrel-linked"), dir.PathOf("OTHER")));
  EXPECT_FALSE(fs.RemoveLeftover(dir.PathOf("PROG.BAS.zundrel-linked")));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"OTHER", "PROG.BAS.zundrel-folder", "PROG.BAS.zundrel-linked",
                                                  "PROG.BAS.zundrel-read00"}));
  EXPECT_EQ(dir.Read("PROG.BAS.zundrel-linked"), "two names");
}

// Names compare as NTFS compares them: each character through the
// system's upper-case table, not only a to z; no two different letters
// and no different lengths are one name.
TEST(WindowsFileSystem, NamesCompareIgnoringCaseBeyondAscii) {
  WindowsFileSystem fs;
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"PROG.BAS", "prog.bas", true},
      {"\xc3\x9c.bas", "\xc3\xbc.BAS", true},                        // Ü.bas, ü.BAS
      {"\xce\xa9\xce\x9c\xce\x95\xce\x93\xce\x91",  // ΩΜΕΓΑ, ωμεγα
       "\xcf\x89\xce\xbc\xce\xb5\xce\xb3\xce\xb1", true},
      {"\xd0\x96.BAS", "\xd0\xb6.bas", true},                        // Ж, ж
      {"\xc3\x9c.bas", "U.bas", false},                               // no accent dropped
      {"\xc3\x9f", "SS", false},                                      // ß is not SS
      {"PROG.BAS", "PROG.BAK", false},
      {"A", "AA", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs.SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(fs.SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

// A path past MAX_PATH reaches its file, given plainly (with "/" as the
// program's host paths have it) or with the "\\?\" prefix.
TEST(WindowsFileSystem, PathsPastMaxPathReachTheirFiles) {
  ScratchFolder dir;
  WindowsFileSystem fs;
  std::string folder = dir.path;
  const std::string part(60, 'd');
  // The folders made and removed with the prefix, which every Windows has.
  std::vector<std::wstring> made;
  struct RemoveMade {
    std::vector<std::wstring>& folders;
    ~RemoveMade() {
      for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
  } remove_made{made};
  while (folder.size() < 300) {
    folder += "/" + part;
    std::wstring exact = L"\\\\?\\" + WideFromUtf8(folder);
    for (wchar_t& c : exact) c = c == L'/' ? L'\\' : c;
    ASSERT_TRUE(CreateDirectoryW(exact.c_str(), nullptr)) << GetLastError();
    made.push_back(exact);
  }
  const std::string file = folder + "/PROG.BAS";
  ASSERT_GT(file.size(), static_cast<size_t>(MAX_PATH));
  int out = fs.CreateNew(file);
  fs.Write(out, "long", 4);
  fs.Close(out);
  EXPECT_EQ(fs.KindOf(file), FileSystem::Kind::kFile);
  EXPECT_EQ(fs.ListDirectory(folder), std::vector<std::string>{"PROG.BAS"});
  fs.RenameNoReplace(file, folder + "/PROG.BAK");
  const std::string exact = "//?/" + folder + "/PROG.BAK";
  EXPECT_EQ(fs.KindOf(exact), FileSystem::Kind::kFile);
  int in = fs.OpenRead(exact);
  char back[8] = {};
  EXPECT_EQ(fs.Read(in, back, sizeof back), 4u);
  fs.Close(in);
  EXPECT_EQ(std::string(back), "long");
  // ".." in a long path is resolved before the prefix makes it exact.
  const std::string dotted = folder + "/../" + part + "/PROG.BAK";
  EXPECT_EQ(fs.KindOf(dotted), FileSystem::Kind::kFile);
  fs.Remove(exact);
  EXPECT_EQ(fs.KindOf(file), FileSystem::Kind::kMissing);
  EXPECT_TRUE(fs.ListDirectory(folder).empty());
}

// Windows' own parser of command lines is the model the quoting must meet.
TEST(WindowsCommandLine, WordsComeBackUnchanged) {
  const std::vector<std::wstring> words = {
      L"prog",     L"plain",        L"two words", L"",          L"a\"b",      L"c\\",
      L"\\\\\"d",  L"tail\\\\",     L"\"",        L"\\",        L"in\\side",  L"tab\there",
      L"x\\\"y z", L"\\\\server\\q", L"\"\"",     L"end \\",
  };
  int count = 0;
  wchar_t** parsed = CommandLineToArgvW(BuildCommandLine(words).c_str(), &count);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(count, static_cast<int>(words.size()));
  for (int i = 0; i < count; ++i) EXPECT_EQ(std::wstring(parsed[i]), words[i]) << i;
  LocalFree(parsed);
}

// The words of a command line as Windows' own parser gives them (the
// model), and which of them hold a wildcard outside quotes.
TEST(WindowsCommandLine, SplitAsWindowsSplitsAndWildcardsOnlyOutsideQuotes) {
  struct Case {
    std::wstring line;
    std::vector<bool> wildcards;
  } cases[] = {
      {L"zundrel --check *.bas", {false, true}},
      {L"zundrel \"*.bas\" a?.bas", {false, true}},
      {L"\"C:\\Program Files\\zundrel.exe\" \"two words\" x", {false, false}},
      {L"zundrel a\"*\".bas b*\"c\"", {false, true}},
      {L"zundrel \\\"*.bas tail\\\\", {true, false}},
      {L"zundrel \"a\"\"b\" \"c\"\"\"d\" \"\"\"\"", {false}},
      {L"zundrel  \t spaced\t\tout  ", {false, false}},
      {L"zundrel \\\\server\\share\\*.bas", {true}},
  };
  for (const Case& c : cases) {
    int count = 0;
    wchar_t** model = CommandLineToArgvW(c.line.c_str(), &count);
    ASSERT_NE(model, nullptr);
    const std::vector<CommandLineWord> words = SplitCommandLine(c.line);
    ASSERT_EQ(static_cast<int>(words.size()), count - 1) << Utf8FromWide(c.line);
    for (int i = 1; i < count; ++i) EXPECT_EQ(words[i - 1].text, std::wstring(model[i])) << Utf8FromWide(c.line);
    LocalFree(model);
    ASSERT_EQ(words.size(), c.wildcards.size()) << Utf8FromWide(c.line);
    for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i].wildcard, c.wildcards[i]) << Utf8FromWide(c.line) << " " << i;
  }
}

// A wildcard stands for the names of its folder it matches, in sorted
// order and with the folder as given; one that matches nothing, or that
// was quoted, stays.
TEST(WindowsCommandLine, WildcardsAreExpandedAsTheCRuntimeExpandsThem) {
  ScratchFolder dir;
  for (const char* name : {"b.bas", "A.BAS", "c.txt", "ab.bas", "x.basic"}) dir.Write(name, "");
  std::filesystem::create_directory(dir.PathOf("sub.bas"));
  std::string folder = dir.path;
  for (char& c : folder) c = c == '/' ? '\\' : c;
  const std::wstring in = WideFromUtf8(folder);
  const std::vector<CommandLineWord> words = {
      {L"--check", false},
      {in + L"\\*.bas", true},
      {in + L"/?.bas", true},
      {in + L"\\*.none", true},
      {in + L"\\*.txt", false},
  };
  const std::vector<std::string> expected = {
      "--check",
      folder + "\\A.BAS", folder + "\\ab.bas", folder + "\\b.bas", folder + "\\sub.bas",
      folder + "/A.BAS", folder + "/b.bas",
      folder + "\\*.none",
      folder + "\\*.txt",
  };
  EXPECT_EQ(ExpandWildcards(words), expected);
}

TEST(WindowsDate, SourceDateEpochGivesThatDayInUtc) {
  struct Case {
    const char* epoch;
    const char* date;
  } cases[] = {
      {"0", "01-01-1970"},
      {"951782400", "02-29-2000"},   // a leap day
      {"1798000000", "12-23-2026"},
      {"86399", "01-01-1970"},       // the last second of the day
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableA("SOURCE_DATE_EPOCH", c.epoch);
    EXPECT_EQ(WindowsDate(), c.date) << c.epoch;
  }
  // Not a number: today, in the same form.
  SetEnvironmentVariableA("SOURCE_DATE_EPOCH", "soon");
  std::string today = WindowsDate();
  SetEnvironmentVariableA("SOURCE_DATE_EPOCH", nullptr);
  EXPECT_EQ(today, WindowsDate());
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[2], '-');
  EXPECT_EQ(today[5], '-');
}
