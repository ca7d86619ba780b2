// The real binary on a source that is a symbolic link to a file on another
// disk: a tmpfs mounted in a folder of the test's own beside the system's
// temporary folder. Nothing can be renamed or linked from one disk to the
// other, so the file the link leads to must be replaced where it is.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\n";
const std::string kFormatted = "    FOR i = 1 TO 3\r\n        PRINT i\r\n    NEXT i\r\n";
const std::string kOlderBackup = "an older backup\r\n";

// A tmpfs mounted while it lives: a disk of its own.
struct OtherDisk {
  TempDir folder;
  std::string path = folder.path + "/disk";
  std::string why_not;  // empty once mounted

  OtherDisk() {
    fs::create_directory(path);
    if (mount("zundrel-test", path.c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0)
      why_not = std::string("mounting a tmpfs: ") + std::strerror(errno) + (geteuid() != 0 ? " (needs root)" : "");
  }
  ~OtherDisk() {
    if (why_not.empty()) umount2(path.c_str(), MNT_DETACH);
  }
};

dev_t DiskOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_dev;
}

// Everything under `root`, by path below it: a file's bytes (with "[2
// names]" when it has a second hard link), a symbolic link as "-> target",
// a folder as "<folder>".
using Files = std::map<std::string, std::string>;
Files Tree(const std::string& root) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    const std::string name = entry.path().lexically_relative(root).string();
    struct stat st {};
    lstat(path.c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      files[name] = "-> " + fs::read_symlink(path).string();
    } else if (S_ISDIR(st.st_mode)) {
      files[name] = "<folder>";
    } else {
      files[name] = ReadFile(path);
      if (st.st_nlink > 1) files[name] += " [" + std::to_string(st.st_nlink) + " names]";
    }
  }
  return files;
}

void WriteAt(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace

// PROG.BAS in one folder is a link to real/target.bas on the other disk,
// each way round. The DOS run formats the file the link leads to (its
// work file made beside that file) and keeps the old text in PROG.BAK
// beside the link, a file of its own on the link's disk; tool mode formats
// it, and with --backup keeps real/target.bak beside it. The link stays a
// link, and nothing else is left on either disk.
TEST(TwoDisks, ALinkToAFileOnAnotherDiskIsFollowedAndStaysALink) {
  OtherDisk other;
  if (!other.why_not.empty()) GTEST_SKIP() << other.why_not;
  TempDir here;
  ASSERT_NE(DiskOf(here.path), DiskOf(other.path)) << "the tmpfs is no other disk";
  struct Run {
    const char* what;
    bool dos;
    std::vector<std::string> words;
    Files link_side, file_side;  // the link's target filled in below
  } runs[] = {
      {"the DOS run", true, {"PROG"}, {{"PROG.BAK", kSource}}, {{"real/target.bas", kFormatted}}},
      {"tool mode", false, {"--quiet", "--", "PROG.BAS"}, {}, {{"real/target.bas", kFormatted}}},
      {"tool mode with --backup", false, {"--quiet", "--backup", "--", "PROG.BAS"}, {},
       {{"real/target.bas", kFormatted}, {"real/target.bak", kSource}}},
  };
  for (const Run& run : runs) {
    for (const bool link_on_tmpfs : {false, true}) {
      SCOPED_TRACE(std::string(run.what) + (link_on_tmpfs ? ", the link on the tmpfs" : ", the file on the tmpfs"));
      TempDir link_folder(link_on_tmpfs ? other.path : here.path);
      TempDir file_folder(link_on_tmpfs ? here.path : other.path);
      fs::create_directory(file_folder.path + "/real");
      const std::string target = file_folder.path + "/real/target.bas";
      WriteAt(target, kSource);
      fs::create_symlink(target, link_folder.path + "/PROG.BAS");
      if (run.dos) WriteAt(link_folder.path + "/PROG.BAK", kOlderBackup);

      int status;
      std::string said;
      if (run.dos) {
        const BinaryResult r = RunZundrel(link_folder.path, run.words);
        status = r.status;
        said = r.output;
      } else {
        const ToolResult r = RunZundrelTool(link_folder.path, run.words);
        status = r.status;
        said = r.err;
      }
      EXPECT_EQ(status, 0) << said;
      Files link_side = run.link_side;
      link_side["PROG.BAS"] = "-> " + target;
      Files file_side = run.file_side;
      file_side["real"] = "<folder>";
      EXPECT_EQ(Tree(link_folder.path), link_side);
      EXPECT_EQ(Tree(file_folder.path), file_side);
    }
  }
}
