// The host file system on a real disk: a file large enough to be flushed
// in the background while it is written.
#include "platform/host/posix_file_system.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/background_sync.h"

TEST(PosixFileSystem, LargeFileWrittenWhileFlushedIsWhole) {
  char dir_template[] = "/tmp/zundrel-pfs-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string path = dir + "/BIG.@$@";
  std::string expected;
  {
    PosixFileSystem files;
    int handle = files.Create(path);
    std::string block(65536, 'a');
    // 40 blocks of 64 KiB a flush request: several flushes overlap writes.
    for (int i = 0; i < 400; ++i) {
      block[0] = static_cast<char>('A' + i % 26);
      files.Write(handle, block.data(), block.size());
      expected += block;
    }
    files.Sync(handle);
    files.Close(handle);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_TRUE(got.str() == expected);
  std::filesystem::remove_all(dir);
}

TEST(BackgroundSync, AFlushErrorIsHandedToTheCaller) {
  BackgroundSync sync(-1);
  sync.Request();
  EXPECT_EQ(sync.Finish(), EBADF);
  EXPECT_EQ(sync.Finish(), EBADF);  // finishing twice is harmless
}

TEST(BackgroundSync, NothingRequestedNothingReported) {
  BackgroundSync sync(-1);
  EXPECT_EQ(sync.Finish(), 0);
}
