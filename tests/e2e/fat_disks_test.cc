// The real binary on disks without hard links, owners or a rename's flags:
// an exFAT and a FAT file system in a disk image, mounted over FUSE.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\n";
const std::string kFormatted = "    FOR i = 1 TO 3\r\n        PRINT i\r\n    NEXT i\r\n";

// What a command prints on standard output, and whether it succeeded.
bool Capture(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return pclose(pipe) == 0;
}

bool Quietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Why the disks cannot be made here; empty when they can.
std::string WhyNot() {
  if (geteuid() != 0) return "mounting a disk image needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
  if (access("/dev/loop-control", R_OK | W_OK) != 0) return "no loop devices (/dev/loop-control)";
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "mkfs.vfat", "fusefat", "losetup"})
    if (!Quietly(std::string("command -v ") + tool)) return std::string("no ") + tool + " (scripts/install-deps.sh)";
  return "";
}

// A file system of `kind` ("exfat" or "vfat") in an image in a folder of
// its own, mounted at `mount` until it goes out of scope.
struct MountedDisk {
  TempDir folder;
  std::string image = folder.path + "/disk.img";
  std::string mount = folder.path + "/disk";
  std::string loop;
  bool mounted = false;

  explicit MountedDisk(const std::string& kind) {
    fs::create_directory(mount);
    { std::FILE* f = std::fopen(image.c_str(), "wb"); if (f) std::fclose(f); }
    fs::resize_file(image, 64 << 20);
    if (kind == "exfat") {
      // exfat-fuse run by root wants a block device: a loop device over
      // the image.
      if (!Quietly("mkfs.exfat '" + image + "'")) return;
      if (!Capture("losetup -f --show '" + image + "'", loop) || loop.empty()) return;
      mounted = Quietly("mount.exfat-fuse '" + loop + "' '" + mount + "'");
    } else {
      if (!Quietly("mkfs.vfat '" + image + "'")) return;
      mounted = Quietly("fusefat -o rw+ '" + image + "' '" + mount + "'");
    }
  }
  ~MountedDisk() {
    if (mounted) Quietly("umount '" + mount + "' || fusermount -u '" + mount + "'");
    if (!loop.empty()) Quietly("losetup -d '" + loop + "'");
  }
  std::string Read(const std::string& name) const { return ReadFile(mount + "/" + name); }
  void Write(const std::string& name, const std::string& data) const {
    std::FILE* f = std::fopen((mount + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mount)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

// Neither disk has hard links or the no-replace rename (EPERM and EINVAL):
// the DOS run renames the source to the backup and the work file to the
// source; tool mode renames its work files over the file and its backup.
TEST(FatDisks, BothFrontDoorsFormatOnExfatAndFat) {
  const std::string why_not = WhyNot();
  if (!why_not.empty()) GTEST_SKIP() << why_not;
  for (const std::string kind : {"exfat", "vfat"}) {
    MountedDisk disk(kind);
    ASSERT_TRUE(disk.mounted) << kind << ": the image could not be made or mounted";
    disk.Write("PROG.BAS", kSource);
    disk.Write("PROG.BAK", "an old backup\r\n");
    BinaryResult dos = RunZundrel(disk.mount, {"PROG"});
    EXPECT_EQ(dos.status, 0) << kind << "\n" << dos.output;
    EXPECT_EQ(disk.List(), (std::vector<std::string>{"PROG.BAK", "PROG.BAS"})) << kind;
    EXPECT_EQ(disk.Read("PROG.BAS"), kFormatted) << kind;
    EXPECT_EQ(disk.Read("PROG.BAK"), kSource) << kind;

    disk.Write("TOOL.BAS", kSource);
    ToolResult tool = RunZundrelTool(disk.mount, {"--backup", "--", "TOOL.BAS"});
    EXPECT_EQ(tool.status, 0) << kind << "\n" << tool.err;
    EXPECT_EQ(disk.Read("TOOL.BAS"), kFormatted) << kind;
    EXPECT_EQ(disk.Read("TOOL.BAK"), kSource) << kind;
    EXPECT_EQ(disk.List(), (std::vector<std::string>{"PROG.BAK", "PROG.BAS", "TOOL.BAK", "TOOL.BAS"})) << kind;
  }
}
