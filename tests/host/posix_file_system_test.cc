// The host file system on a real disk: a file large enough to be flushed
// in the background while it is written, and files written from several
// threads at once through one file system.
#include "host/posix/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "base/run_error.h"
#include "host/posix/background_sync.h"
#include "host/posix/background_writer.h"
#include "support/binary_runner.h"
#include "support/test_support.h"

TEST(PosixFileSystem, LargeFileWrittenWhileFlushedIsWhole) {
  TempDir dir;  // under TMPDIR
  const std::string path = dir.path + "/BIG.@$@";
  std::string expected;
  {
    PosixFileSystem files;
    int handle = files.CreateNew(path);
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

// A scratch file (standard input's spill) is made new, never through a
// link, for the user alone, held against leftover removal while open, and
// read back as written through its own handle.
TEST(PosixFileSystem, AScratchFileIsPrivateHeldAndReadBackAsWritten) {
  TempDir dir;
  PosixFileSystem files;
  const std::string path = dir.path + "/spill";
  ASSERT_EQ(symlink("elsewhere", (dir.path + "/planted").c_str()), 0);
  try {
    files.CreateScratch(dir.path + "/planted");
    ADD_FAILURE() << "made through a link";
  } catch (const HostError& e) {
    EXPECT_EQ(e.kind, HostErrorKind::kExists);
  }
  EXPECT_FALSE(dir.Exists("elsewhere"));
  const int handle = files.CreateScratch(path);
  struct stat st {};
  ASSERT_EQ(fstat(handle, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string block(1000 + i, static_cast<char>('a' + i % 26));
    files.Write(handle, block.data(), block.size());
    expected += block;
  }
  EXPECT_FALSE(files.RemoveLeftover(path)) << "removed while its run holds it";
  // Read back through its own handle, from any place, while still held.
  std::string back;
  char block[4096];
  for (size_t n; (n = files.ReadAt(handle, back.size(), block, sizeof block)) > 0;) back.append(block, n);
  EXPECT_TRUE(SameBytes(back, expected));
  EXPECT_EQ(files.ReadAt(handle, 1000, block, 5), 5u);
  EXPECT_EQ(std::string(block, 5), expected.substr(1000, 5));
  EXPECT_EQ(files.ReadAt(handle, expected.size() + 7, block, sizeof block), 0u);
  EXPECT_FALSE(files.RemoveLeftover(path)) << "removed while its run reads it back";
  files.Close(handle);
  EXPECT_TRUE(SameBytes(ReadFile(path), expected));
  EXPECT_TRUE(files.RemoveLeftover(path));
}

TEST(PosixFileSystem, FilesWrittenFromSeveralThreadsAtOnceAreWhole) {
  // Each thread makes, writes, syncs and closes its own file over and
  // over, so that one thread's first write or close changes what the file
  // system keeps of open files while the others look into it.
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  TempDir dir;
  PosixFileSystem files;
  std::latch start(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string path = dir.path + "/F" + std::to_string(t) + ".TXT";
      start.arrive_and_wait();
      try {
        for (int round = 0; round < kRounds; ++round) {
          if (round > 0) files.Remove(path);
          const int handle = files.CreateNew(path);
          const std::string line = std::to_string(t) + ":" + std::to_string(round) + "\n";
          for (int i = 0; i < 100; ++i) files.Write(handle, line.data(), line.size());
          files.Sync(handle);
          files.Close(handle);
        }
      } catch (const HostError& e) {
        failures[static_cast<size_t>(t)] = ReasonOf(e);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[static_cast<size_t>(t)], "") << t;
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += std::to_string(t) + ":" + std::to_string(kRounds - 1) + "\n";
    EXPECT_TRUE(SameBytes(ReadFile(dir.path + "/F" + std::to_string(t) + ".TXT"), expected)) << t;
  }
}

// One writer serves file after file: each gets its own bytes, and a write
// that failed for one file (a closed descriptor) is that file's alone.
TEST(BackgroundWriter, OneThreadServesFileAfterFile) {
  TempDir dir;
  BackgroundWriter writer;
  for (int round = 0; round < 3; ++round) {
    const std::string path = dir.path + "/F" + std::to_string(round);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    writer.Begin(fd);
    std::string expected;
    for (int i = 0; i < 50; ++i) {
      const std::string block(1000 + i, static_cast<char>('a' + round));
      expected += block;
      EXPECT_EQ(writer.Write(block.data(), block.size()), 0);
    }
    EXPECT_EQ(writer.Finish(), 0);
    close(fd);
    EXPECT_TRUE(SameBytes(ReadFile(path), expected)) << round;

    // A descriptor that is no file: its write fails, and Finish says so.
    writer.Begin(fd);
    writer.Write("x", 1);
    EXPECT_EQ(writer.Finish(), EBADF);
  }
}

// Bytes written now go to the file before the call returns (their buffer
// is overwritten at once after it), after the blocks queued before them
// and before those queued after, flushed on the way like them (more than
// one flush's worth in all); a failed write is reported by the call
// itself and by Finish.
TEST(BackgroundWriter, BytesWrittenNowComeInOrderWithTheQueuedOnes) {
  TempDir dir;
  const std::string path = dir.path + "/NOW";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  BackgroundWriter writer;
  writer.Begin(fd);
  std::string expected;
  std::string now(65536, ' ');
  for (int i = 0; i < 200; ++i) {  // 200 times 64 KiB now, and a queued block after each
    now.assign(now.size(), static_cast<char>('A' + i % 26));
    EXPECT_EQ(writer.WriteNow(now.data(), now.size()), 0);
    expected += now;
    now.assign(now.size(), '#');
    const std::string queued(100 + i, static_cast<char>('a' + i % 26));
    EXPECT_EQ(writer.Write(queued.data(), queued.size()), 0);
    expected += queued;
  }
  EXPECT_EQ(writer.Finish(), 0);
  close(fd);
  EXPECT_TRUE(SameBytes(ReadFile(path), expected));

  // A descriptor that is no file.
  writer.Begin(fd);
  EXPECT_EQ(writer.WriteNow("x", 1), EBADF);
  EXPECT_EQ(writer.Finish(), EBADF);
}

// Pieces lent with a holder are written back to back, in order with the
// copied blocks around them (more pieces than one writev takes, empty ones
// among them), and every holder is let go once its bytes are written, or
// at once when a write has failed.
TEST(BackgroundWriter, LentPiecesAreWrittenInOrderAndTheirHoldersLetGo) {
  TempDir dir;
  const std::string path = dir.path + "/LENT";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  BackgroundWriter writer;
  writer.Begin(fd);
  std::string expected;
  std::vector<std::weak_ptr<const void>> lent;
  for (int i = 0; i < 40; ++i) {
    const std::string copied(100 + i, static_cast<char>('a' + i % 26));
    EXPECT_EQ(writer.Write(copied.data(), copied.size()), 0);
    expected += copied;
    auto bytes = std::make_shared<std::string>();
    for (int k = 0; k < 20 + i; ++k) *bytes += std::string(static_cast<size_t>(k % 3 == 0 ? 0 : 500 + k), 'A' + k % 26);
    std::vector<std::string_view> pieces;
    size_t at = 0;
    for (int k = 0; k < 20 + i; ++k) {
      const size_t size = k % 3 == 0 ? 0 : static_cast<size_t>(500 + k);
      pieces.push_back(std::string_view(*bytes).substr(at, size));
      at += size;
    }
    expected += *bytes;
    lent.push_back(bytes);
    EXPECT_EQ(writer.WritePieces(pieces, std::move(bytes)), 0);
  }
  EXPECT_EQ(writer.Finish(), 0);
  close(fd);
  EXPECT_TRUE(SameBytes(ReadFile(path), expected));
  for (size_t i = 0; i < lent.size(); ++i) EXPECT_TRUE(lent[i].expired()) << "holder " << i << " still kept";

  // A descriptor that is no file: the write fails, and the holders of what
  // waited go with it.
  writer.Begin(fd);
  std::vector<std::weak_ptr<const void>> dropped;
  for (int i = 0; i < 3; ++i) {
    auto bytes = std::make_shared<std::string>("lines\r\n");
    dropped.push_back(bytes);
    const std::string_view piece = *bytes;
    writer.WritePieces(std::span<const std::string_view>(&piece, 1), std::move(bytes));
  }
  EXPECT_EQ(writer.Finish(), EBADF);
  for (const auto& holder : dropped) EXPECT_TRUE(holder.expired());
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
