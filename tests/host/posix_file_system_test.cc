// The host file system on a real disk: a file large enough to be flushed
// in the background while it is written.
#include "host/posix/posix_file_system.h"

#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "host/posix/background_sync.h"
#include "support/binary_runner.h"
#include "support/test_support.h"

TEST(PosixFileSystem, LargeFileWrittenWhileFlushedIsWhole) {
  TempDir dir;  // under TMPDIR
  const std::string path = dir.path + "/BIG.@$@";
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
  EXPECT_TRUE(SameBytes(ReadFile(path), expected));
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
