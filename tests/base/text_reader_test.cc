#include "base/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/run_error.h"
#include "host/host_error.h"
#include "fakes/memory_file_system.h"

namespace {

// The lines of a file and whether a tail followed its Ctrl-Z.
struct Read {
  std::vector<std::string> lines;
  std::string rest;
};

Read ReadAllWith(const std::string& data, bool views) {
  MemoryFileSystem fs;
  fs.Put("F", data);
  TextReader reader(ReadsFrom(fs, fs.OpenRead("F")));
  Read result;
  std::string line;
  while (!reader.AtEnd()) {
    if (views) {
      result.lines.emplace_back(reader.NextLine());
    } else {
      reader.ReadLine(line);
      result.lines.push_back(line);
    }
  }
  reader.TakeRestAfterEndMark(
      [&](const char* d, size_t n) { result.rest.append(d, n); });
  return result;
}

// Read both ways, which must agree: copied into a string, and as views
// into the reader's block where the line lies whole in it.
Read ReadAll(const std::string& data) {
  Read copied = ReadAllWith(data, false);
  Read viewed = ReadAllWith(data, true);
  EXPECT_EQ(viewed.lines, copied.lines);
  EXPECT_EQ(viewed.rest, copied.rest);
  return copied;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextReader, LineEnds) {
  struct Case {
    std::string data;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"last", {"last"}},
      {"x\r\n\r\n", {"x", ""}},
      {std::string("a\0b\r\n\0", 7), {"ab"}},
      {"a\r\nb\x1a\r\nc", {"a", "b"}},
      {"a\r\n\x1a", {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.data).lines, c.lines) << c.data;
}

TEST(TextReader, KeepsWhatFollowsAnEndMark) {
  EXPECT_EQ(ReadAll("a\r\n\x1a\x1a\x1a").rest, "");
  EXPECT_EQ(ReadAll("a\r\n\x1a").rest, "");
  EXPECT_EQ(ReadAll("a\r\n\x1a\x1amore\r\n").rest, "\x1a\x1amore\r\n");
  EXPECT_EQ(ReadAll("a\r\n").rest, "");
}

TEST(TextReader, EmptyFileHasNoLine) {
  for (const std::string& data : {std::string(""), std::string("\x1a" "abc")}) {
    MemoryFileSystem fs;
    fs.Put("F", data);
    TextReader reader(ReadsFrom(fs, fs.OpenRead("F")));
    EXPECT_TRUE(reader.AtEnd());
    std::string line;
    try {
      reader.ReadLine(line);
      ADD_FAILURE();
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, kInputPastEndOfFile);
    }
  }
}

TEST(TextReader, LongLinesAcrossBlocks) {
  std::string longest(32767, 'x');
  Read r = ReadAll("a\r\n" + longest + "\r\nb");
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1], longest);
  // A CR LF split across the 64 KiB block boundary is one line end.
  std::string data;
  for (int i = 0; i < 655; ++i) data += std::string(99, 'y') + "\n";
  data += std::string(35, 'y') + "\r\nz";
  ASSERT_EQ(data[65535], '\r');
  Read split = ReadAll(data);
  ASSERT_EQ(split.lines.size(), 657u);
  EXPECT_EQ(split.lines[655], std::string(35, 'y'));
  EXPECT_EQ(split.lines[656], "z");
  // A CR at the end of a block with NULs and an LF after it in the next.
  data[65535] = '\r';
  data.insert(65536, std::string("\0\0", 2));
  Read nuls = ReadAll(data);
  ASSERT_EQ(nuls.lines.size(), 657u);
  EXPECT_EQ(nuls.lines[656], "z");

  MemoryFileSystem fs;
  fs.Put("F", longest + "x");
  TextReader reader(ReadsFrom(fs, fs.OpenRead("F")));
  try {
    reader.NextLine();
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, kOutOfStringSpace);
  }
}

namespace {

// Each line's own line end, as the file has it, read from memory and, cut
// into blocks of every size, from a reader over a file: a line and its line
// end are the file's bytes for any text without NULs.
TEST(TextReader, EachLineTellsItsOwnLineEnd) {
  using namespace std::string_literals;
  struct Case {
    std::string data;
    std::vector<std::string> ends;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\nc\rd", {"\r\n", "\n", "\r", ""}},
      {"a\n\nb\r\n", {"\n", "\n", "\r\n"}},
      {"a\r\r\nb", {"\r", "\r\n", ""}},
      {"a\nb\x1a\r\n", {"\n", ""}},
      {"a\r\0\nb"s, {"\r\n", ""}},  // a NUL between CR and LF is left out
  };
  for (const Case& c : cases) {
    for (size_t block = 1; block <= c.data.size() + 1; ++block) {
      size_t at = 0;
      TextReader reader([&](char* buffer, size_t size) {
        const size_t n = std::min({size, block, c.data.size() - at});
        std::copy_n(c.data.data() + at, n, buffer);
        at += n;
        return n;
      });
      std::vector<std::string> ends;
      while (!reader.AtEnd()) {
        reader.NextLine();
        ends.emplace_back(reader.LastLineEnd());
      }
      EXPECT_EQ(ends, c.ends) << c.data << " in blocks of " << block;
    }
    TextReader memory{std::string_view(c.data)};
    std::vector<std::string> ends;
    std::string line;
    while (!memory.AtEnd()) {
      memory.ReadLine(line);
      ends.emplace_back(memory.LastLineEnd());
    }
    EXPECT_EQ(ends, c.ends) << c.data;
  }
}

}  // namespace

// A reader that cuts lines itself takes blocks of bytes and may give the
// last of them back. Whatever mix of the two, the lines, the bytes counted
// as taken and a read that fails come out where reading line by line puts
// them.
TEST(TextReader, BytesTakenAndGivenBackReadOnAsLinesWould) {
  std::string data;
  for (int i = 0; data.size() < 300000; ++i) data += "PRINT " + std::to_string(i) + (i % 7 ? "\r\n" : "\n");
  data += std::string("x\0y\rz\r\n", 7);
  struct Case {
    const char* name;
    int lines_first;   // lines read before bytes are taken
    int blocks;        // blocks of 64 KiB taken
    size_t kept;       // bytes of them kept, the rest given back
    int failing_read;  // the read that fails, or -1
  };
  const Case cases[] = {
      {"all given back", 0, 3, 0, -1},
      {"after lines, the rest of the block and more, half given back", 10, 2, 70000, -1},
      {"up to the end, nothing kept", 0, 6, 0, -1},
      {"the read after fails, all given back", 0, 5, 0, 3},
      {"the read after fails, some kept", 3, 5, 1000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem reference_files;
    reference_files.Put("F", data);
    MemoryFileSystem files;
    files.Put("F", data);
    if (c.failing_read >= 0) {
      reference_files.faults.push_back({"read", "F", kDeviceIoError, c.failing_read});
      files.faults.push_back({"read", "F", kDeviceIoError, c.failing_read});
    }
    TextReader reference(ReadsFrom(reference_files, reference_files.OpenRead("F")));
    TextReader reader(ReadsFrom(files, files.OpenRead("F")));
    std::string line, expected;
    for (int i = 0; i < c.lines_first; ++i) {
      reader.ReadLine(line);
      reference.ReadLine(expected);
    }
    // Taken as blocks, then the bytes after `kept` given back.
    std::string taken(6 * TextReader::kBlock, '\0');
    size_t size = 0;
    bool end_seen = false;
    std::exception_ptr failed;
    try {
      for (int b = 0; b < c.blocks; ++b) {
        const size_t n = reader.TakeBytes(taken.data() + size, TextReader::kBlock);
        if (n == 0) {
          end_seen = true;
          break;
        }
        size += n;
      }
    } catch (...) {
      failed = std::current_exception();
    }
    const uint64_t before = reference.Taken();
    EXPECT_EQ(std::string_view(taken.data(), size), std::string_view(data).substr(before, size));
    EXPECT_EQ(reader.Taken(), before + size);
    // The lines kept are as good as read: the reference reads past them,
    // to the first line end from `kept` on.
    while (reference.Taken() < before + c.kept) reference.ReadLine(expected);
    const size_t kept = static_cast<size_t>(reference.Taken() - before);
    ASSERT_LE(kept, size);
    reader.GiveBack(std::string_view(taken.data() + kept, size - kept), reference.FirstLineEndMet(), end_seen,
                    failed);
    EXPECT_EQ(reader.Taken(), before + kept);
    bool reference_failed = false, failed_here = false;
    std::vector<std::string> expected_lines, lines;
    try {
      while (!reference.AtEnd()) {
        reference.ReadLine(expected);
        expected_lines.push_back(expected);
      }
    } catch (const HostError&) {
      reference_failed = true;
    }
    try {
      while (!reader.AtEnd()) lines.emplace_back(reader.NextLine());
    } catch (const HostError&) {
      failed_here = true;
    }
    EXPECT_EQ(lines, expected_lines);
    EXPECT_EQ(failed_here, reference_failed);
    EXPECT_EQ(failed_here, c.failing_read >= 0);
    EXPECT_EQ(reader.Taken(), reference.Taken());
    EXPECT_EQ(reader.FirstLineEnd(), reference.FirstLineEnd());
  }
}
