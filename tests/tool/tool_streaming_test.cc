// Tool mode streams a file through the pass's batches. A source many
// batches long, made of lines whose layout is known from the rules, must
// come out byte for byte as the rules say: w blanks a level, a statement
// one level in, an opener at the level it opens, a closer and ELSE at the
// level of their block, a comment line (REM) 2 blanks further in than the
// level's blanks, an apostrophe comment line and a label at column 1, a
// trailing comment on the 16-column grid, a line with neither code nor
// comment empty; where a block is closed that is not open, or blocks are
// open after the last line, no marker line, a message, and the level
// starting again from 0; every line ended by the file's first line end;
// the Ctrl-Z and all after it kept. (A text with NUL bytes is refused: no
// NULs here.)
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "tool/tool_run.h"

using namespace std::string_literals;

namespace {

struct Model {
  std::string source;    // the file
  std::string expected;  // formatted, as the rules say
  std::string messages;  // the nesting messages for "f.bas"
  size_t lines = 0;
};

// About `size` bytes of source at width `w`, from a fixed seed.
Model MakeModel(size_t size, int w) {
  std::mt19937 pick(20);
  Model m;
  long level = 0;
  const auto blanks = [&](long levels) { return std::string(static_cast<size_t>(w * levels), ' '); };
  std::string pending_end;  // the last line's end, chosen once the next line is known
  const auto emit = [&](const std::string& source_line, const std::string& laid_out) {
    // A CR followed by an empty line would be one CR LF.
    if (pending_end == "\r" && source_line.empty()) pending_end = "\r\n";
    m.source += pending_end + source_line;
    // Line ends of every kind in the source; the first, LF, is kept.
    static const char* const kEnds[] = {"\n", "\n", "\n", "\r\n", "\r"};
    pending_end = m.lines == 0 ? "\n" : kEnds[pick() % 5];
    m.expected += laid_out + "\n";
    ++m.lines;
  };
  const auto closed = [&] {
    --level;
    if (level < 0) {
      m.messages += "f.bas:" + std::to_string(m.lines) + ": nesting error: a block is closed that is not open\n";
      level = 0;
    }
  };
  while (m.source.size() < size) {
    const std::string lead = pick() % 3 == 0 ? "   " : "";  // leading blanks, which go
    switch (pick() % 14) {
      case 0: emit(lead + "FOR i = 1 TO 3", blanks(level + 1) + "FOR i = 1 TO 3"), ++level; break;
      case 1: emit(lead + "DO", blanks(level + 1) + "DO"), ++level; break;
      case 2: emit(lead + "IF a THEN", blanks(level + 1) + "IF a THEN"), ++level; break;
      case 3: emit(lead + "PRINT x", blanks(level + 1) + "PRINT x"); break;
      case 4: emit(lead + "ELSE", blanks(level) + "ELSE"); break;
      case 5:
      case 6: {
        const char* closer = pick() % 2 ? "LOOP" : "NEXT i";
        emit(lead + closer, blanks(level) + closer);
        closed();
        break;
      }
      case 7: emit(lead + "REM note", blanks(level) + "  REM note"); break;
      case 8: emit(lead + "' note", "' note"); break;
      case 9: emit(lead + "Done:", "Done:"); break;
      case 10: emit(pick() % 2 ? "" : " \t ", ""); break;
      case 11: {
        const std::string code = blanks(level + 1) + "x = 1";
        emit(lead + "x = 1    ' set", code + std::string(16 - code.size() % 16, ' ') + "' set");
        break;
      }
      case 12: emit(lead + "PRINT\ty"s, blanks(level + 1) + "PRINT\ty"); break;
      case 13: {
        // Now and then a long line, so that batches end at all sorts of places.
        const std::string text = "PRINT \"" + std::string(pick() % 2000, 'z') + "\"";
        emit(lead + text, blanks(level + 1) + text);
        break;
      }
    }
  }
  if (level > 0)
    m.messages += "f.bas:" + std::to_string(m.lines) + ": nesting error: " + std::to_string(level) +
                  (level == 1 ? " block is" : " blocks are") + " still open at the end of the file\n";
  m.source += pending_end + "\x1a  kept\r\n\x1a";
  m.expected += "\x1a  kept\r\n\x1a";
  return m;
}

struct Host {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  bool threads = false;
  int Run(const std::vector<std::string>& words) {
    streams.output.clear();
    streams.error.clear();
    ToolHost host{files, streams};
    if (threads) {
      host.start_thread = [](std::function<void()> body) { return std::thread(std::move(body)); };
      host.cores = 4;
    }
    return RunTool(host, words);
  }
};

}  // namespace

TEST(ToolStreaming, ManyBatchesComeOutAsTheRulesSay) {
  const Model m = MakeModel(1500000, 3);
  ASSERT_NE(m.messages, "");
  for (bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "on the pipeline's threads" : "on one thread");
    Host host;
    host.threads = threads;
    host.files.Put("f.bas", m.source);

    EXPECT_EQ(host.Run({"--check", "--indent", "3", "f.bas"}), 1);
    EXPECT_EQ(host.streams.output, "f.bas\n");
    EXPECT_EQ(host.streams.error, m.messages + "1 file would be reformatted, 0 unchanged\n");

    EXPECT_EQ(host.Run({"--indent", "3", "--", "f.bas"}), 0);
    EXPECT_EQ(host.streams.error, m.messages + "reformatted f.bas\n");
    EXPECT_TRUE(host.files.Data("f.bas") == m.expected) << "differs from byte "
        << std::mismatch(m.expected.begin(), m.expected.end(), host.files.Data("f.bas").begin(),
                         host.files.Data("f.bas").end()).first - m.expected.begin();

    // Formatted, it checks clean, and a second run writes nothing.
    EXPECT_EQ(host.Run({"--check", "--indent", "3", "f.bas"}), 0);
    EXPECT_EQ(host.streams.error, m.messages + "0 files would be reformatted, 1 unchanged\n");
    host.files.log.clear();
    EXPECT_EQ(host.Run({"--quiet", "--indent", "3", "--", "f.bas"}), 0);
    for (const std::string& call : host.files.log) EXPECT_EQ(call.find("create"), std::string::npos) << call;

    // The same through standard input.
    host.streams.input = m.source;
    EXPECT_EQ(host.Run({"--indent", "3", "-"}), 0);
    EXPECT_TRUE(host.streams.output == m.expected);
  }
}
