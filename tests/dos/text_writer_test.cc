// A text file's lines go to the file in blocks: each block is what was
// written since the last, up to and including the line that takes it to
// 64 KB or past. Lines handed over in batches, lent with a holder, must
// make the same blocks as the same lines written one by one, whatever the
// batches' sizes, and keep no more than one batch's holder waiting.
#include "dos/text_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/memory_file_system.h"

namespace {

constexpr size_t kBlock = 65536;

// Every write that reaches the file, as its bytes.
struct RecordingFiles : MemoryFileSystem {
  std::vector<std::string> blocks;
  void Write(int handle, const char* data, size_t size) override {
    blocks.emplace_back(data, size);
    MemoryFileSystem::Write(handle, data, size);
  }
};

// The rule written out: lines gathered until they come to a block.
std::vector<std::string> BlocksOf(const std::vector<std::string>& lines) {
  std::vector<std::string> blocks(1);
  for (const std::string& line : lines) {
    blocks.back() += line;
    if (blocks.back().size() >= kBlock) blocks.emplace_back();
  }
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

std::string Line(size_t i) {
  // Lengths from 0 to 300 (and one of 70,000, longer than a block).
  const size_t length = i % 997 == 5 ? 70000 : (i * 37) % 301;
  return std::string(length, static_cast<char>('a' + i % 26)) + "\r\n";
}

}  // namespace

TEST(TextWriter, LinesLentInBatchesMakeTheBlocksOfLinesWrittenOneByOne) {
  // Batch sizes in lines: one line, a few (less than a block), many
  // (several blocks), and a line written alone between two batches.
  const std::vector<size_t> batch_lines = {1, 3, 2000, 7, 1, 5000, 40, 0, 900, 2, 12000, 1, 1, 1, 600};
  std::vector<std::string> lines;
  RecordingFiles files;
  TextWriter writer(files, files.Create("OUT"));
  size_t next = 0;
  std::vector<std::weak_ptr<const void>> holders;
  for (size_t batch : batch_lines) {
    if (batch == 0) {
      // A line of the program's own, between two batches.
      lines.push_back("alone\r\n");
      writer.WriteLine("alone");
      continue;
    }
    auto bytes = std::make_shared<std::string>();
    const size_t first_line = lines.size();
    for (size_t i = 0; i < batch; ++i, ++next) {
      lines.push_back(Line(next));
      *bytes += lines.back();
    }
    // Before each block, the bytes of the batch it takes are those of the
    // lines up to the one that ends it.
    std::vector<size_t> told;
    const std::string_view view = *bytes;
    holders.push_back(bytes);
    writer.WriteLines(view, std::move(bytes), [&](size_t taken) { told.push_back(taken); });
    size_t offset = 0, line = first_line;
    for (size_t taken : told) {
      while (offset < taken) offset += lines[line++].size();
      EXPECT_EQ(offset, taken) << "a block ends inside a line";
    }
    size_t kept = 0;
    for (const auto& holder : holders) kept += holder.expired() ? 0 : 1;
    EXPECT_LE(kept, 1u) << "more than one batch's holder kept";
  }
  writer.Flush();
  const std::vector<std::string> expected = BlocksOf(lines);
  ASSERT_EQ(files.blocks.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(files.blocks[i] == expected[i]) << "block " << i;
}
