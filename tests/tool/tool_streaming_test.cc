// Tool mode streams a file through the pass's batches. A source many
// batches long, made of lines whose layout is known from the rules, must
// come out byte for byte as the rules say: w blanks a level, a statement
// one level in, an opener at the level it opens, a closer and ELSE at the
// level of their block, a comment line (REM) 2 blanks further in than the
// level's blanks, an apostrophe comment line and a label at column 1, a
// trailing comment on the 16-column grid, a line with neither code nor
// comment empty; blocks matched by kind: a closer closes the innermost
// open block of its kind and, with a message for each, the blocks left
// open inside it, a closer with none of its kind open or an ELSE with no IF
// open is reported and changes nothing, the blocks open after the last
// line are reported on it, innermost first, no marker line anywhere, and
// at most 1,000 messages, then one with the count of the rest; every line
// ended by the file's first line end;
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
  // The open blocks, innermost last: their opening words and lines (from 1).
  std::vector<std::pair<std::string, size_t>> open;
  size_t faults = 0;
  const auto fault = [&](size_t line, const std::string& message) {
    if (++faults <= 1000) m.messages += "f.bas:" + std::to_string(line) + ": nesting error: " + message + "\n";
  };
  const auto on_line = [](const std::string& word, size_t line) { return word + " on line " + std::to_string(line); };
  const auto opened = [&](const std::string& word) {
    open.push_back({word, m.lines + 1});
    ++level;
  };
  // The statement `closer` of line `here` closes the innermost `word`
  // block; false when none is open.
  const auto close = [&](const std::string& word, const std::string& closer, size_t here, bool branch) {
    size_t at = open.size();
    while (at > 0 && open[at - 1].first != word) --at;
    if (at == 0) return false;
    while (open.size() > at) {
      if (branch)
        fault(here, on_line(open.back().first, open.back().second) + " is not closed before " + on_line(closer, here));
      else
        fault(here, on_line(closer, here) + " closes " + on_line(word, open[at - 1].second) + " while the " +
                        on_line(open.back().first, open.back().second) + " is still open");
      open.pop_back();
    }
    if (!branch) open.pop_back();
    level = static_cast<long>(open.size());
    return true;
  };
  while (m.source.size() < size) {
    const std::string lead = pick() % 3 == 0 ? "   " : "";  // leading blanks, which go
    switch (pick() % 14) {
      case 0: opened("FOR"), emit(lead + "FOR i = 1 TO 3", blanks(level) + "FOR i = 1 TO 3"); break;
      case 1: opened("DO"), emit(lead + "DO", blanks(level) + "DO"); break;
      case 2: opened("IF"), emit(lead + "IF a THEN", blanks(level) + "IF a THEN"); break;
      case 3: emit(lead + "PRINT x", blanks(level + 1) + "PRINT x"); break;
      case 4: {
        // With its IF, or with nothing if none is open.
        const size_t here = m.lines + 1;
        if (!close("IF", "ELSE", here, true)) fault(here, "ELSE outside IF");
        emit(lead + "ELSE", blanks(level) + "ELSE");
        break;
      }
      case 5:
      case 6: {
        const bool loop = pick() % 2;
        const std::string closer = loop ? "LOOP" : "NEXT i";
        const size_t here = m.lines + 1;
        // Where the statements around its block stand; with nothing to
        // close, where any statement stands.
        if (!close(loop ? "DO" : "FOR", loop ? "LOOP" : "NEXT", here, false))
          fault(here, on_line(loop ? "LOOP" : "NEXT", here) + " closes no open block");
        emit(lead + closer, blanks(level + 1) + closer);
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
  for (; !open.empty(); open.pop_back())
    fault(m.lines, on_line(open.back().first, open.back().second) + " is not closed before the end of the file");
  if (faults > 1000)
    m.messages += "f.bas:" + std::to_string(m.lines) + ": " + std::to_string(faults - 1000) +
                  " more nesting faults not listed\n";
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
  // The source has more faults than a file lists: the count of the rest is checked too.
  ASSERT_NE(m.messages.find(" more nesting faults not listed\n"), std::string::npos);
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

// A file formatted in place: where its first difference lies in the
// first batch (about 128 KB of text), the batch is written whole and
// nothing of the file is needed again, so it is opened and read once;
// where it lies many batches in, the bytes of the batches before come
// from the file opened again. Either way the text is the rules' own:
// every line of an unchanged stretch already at its place, and one
// statement at column 1 moved to 4 blanks.
TEST(ToolStreaming, AFileChangedInPlaceIsOpenedOnceWhenItsFirstDifferenceIsNear) {
  const std::string formatted_line = "    PRINT 1\n";
  // 36 KB (in the first batch), 360 KB, 1.4 MB; each followed by 240 KB.
  for (const size_t lines_before : {size_t{3000}, size_t{30000}, size_t{120000}}) {
    for (bool threads : {false, true}) {
      SCOPED_TRACE(std::to_string(lines_before) + (threads ? " lines, on the pipeline's threads" : " lines, on one thread"));
      std::string before;
      for (size_t i = 0; i < lines_before; ++i) before += formatted_line;
      const std::string after = before.substr(0, 20000 * formatted_line.size());
      Host host;
      host.threads = threads;
      host.files.Put("f.bas", before + "PRINT 2\n" + after);
      host.files.log.clear();
      EXPECT_EQ(host.Run({"--quiet", "--", "f.bas"}), 0) << host.streams.error;
      EXPECT_TRUE(host.files.Data("f.bas") == before + "    PRINT 2\n" + after);
      size_t opens = 0;
      for (const std::string& call : host.files.log) opens += call == "open f.bas";
      EXPECT_EQ(opens, lines_before * formatted_line.size() < (size_t{64} << 10) ? 1u : 2u);
    }
  }
}
