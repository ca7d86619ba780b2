// Standard input's bytes kept for the end of the run: in memory up to a
// bound, beyond it in a private scratch file that is read back whole
// through the handle it was made with and goes with the buffer and its
// readers.
#include "tool/spill_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fakes/memory_file_system.h"

namespace {

std::string ReadBack(SpillBuffer& buffer, uint64_t count) {
  std::string back;
  buffer.ReadBack(count, [&](std::string_view block) { back += block; });
  return back;
}

}  // namespace

TEST(SpillBuffer, BeyondItsBoundTheBytesWaitInAScratchFileThatIsNeverFlushed) {
  MemoryFileSystem files;
  files.directories.insert("tmp");
  // Pieces of every size from 1 to 300 bytes around a bound of 1,000.
  std::string all;
  std::string made;
  {
    SpillBuffer buffer(files, "tmp", nullptr, 1000);
    for (size_t size = 1; all.size() < 45000; size = size % 300 + 1) {
      std::string piece;
      for (size_t i = 0; i < size; ++i) piece += static_cast<char>('a' + (all.size() + i) % 26);
      buffer.Append(piece);
      all += piece;
      if (all.size() <= 1000) {
        EXPECT_TRUE(files.scratch.empty()) << "a file within the bound, at " << all.size();
      }
    }
    ASSERT_EQ(files.scratch.size(), 1u);
    made = *files.scratch.begin();
    EXPECT_EQ(made.rfind("tmp/zundrel-stdin.zundrel-", 0), 0u) << made;
    EXPECT_EQ(buffer.size(), all.size());
    EXPECT_TRUE(ReadBack(buffer, all.size()) == all);
    EXPECT_TRUE(ReadBack(buffer, 12345) == all.substr(0, 12345));
    EXPECT_EQ(ReadBack(buffer, 0), "");
    // Two readers at once, each from the first byte, in blocks of
    // different sizes; the file stays for the one kept after the buffer
    // lets go of its bytes.
    auto first = buffer.Reading();
    auto second = buffer.Reading();
    std::string by_first, by_second;
    char block[777];
    for (size_t n; (n = first(block, 500)) > 0;) by_first.append(block, n);
    buffer.Discard();
    EXPECT_TRUE(files.Has(made)) << "gone while a reader reads it";
    for (size_t n; (n = second(block, sizeof block)) > 0;) by_second.append(block, n);
    EXPECT_TRUE(by_first == all);
    EXPECT_TRUE(by_second == all);
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "sync " + made), 0);
    // Read back through the handle it was made with: never opened again
    // by its name, so that a host can keep every other opener out.
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "open " + made), 0);
  }
  EXPECT_FALSE(files.Has(made)) << "the scratch file outlived its buffer and readers";
}

TEST(SpillBuffer, WithinItsBoundOrWithoutAFolderEverythingStaysInMemory) {
  MemoryFileSystem files;
  for (const char* folder : {"tmp", ""}) {
    SpillBuffer buffer(files, folder, nullptr, 1000);
    const std::string piece(400, 'x');
    const size_t pieces = *folder ? 2 : 10;
    for (size_t i = 0; i < pieces; ++i) buffer.Append(piece);
    EXPECT_EQ(ReadBack(buffer, buffer.size()), std::string(400 * pieces, 'x')) << folder;
  }
  EXPECT_TRUE(files.files.empty());
  EXPECT_TRUE(files.scratch.empty());
}
