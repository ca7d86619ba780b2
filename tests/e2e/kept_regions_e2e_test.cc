// Regions left as written, end to end for both builds: tool mode, the
// language server and the DOS run on the real binary. The expected texts
// follow the layout rules with w = 4: a statement at the top level at 4
// blanks, 4 more for each open block, a block's first and last lines where
// the statements around it stand, a comment line with ' at column 1, a
// trailing comment on the 16-column grid, a blank line empty; and inside a
// region, from ' zundrel: off to ' zundrel: on or the end, every line as
// it was.
#include <gtest/gtest.h>

#include "support/binary_runner.h"
#include "support/lsp_client.h"
#include "support/scratch_folder.h"

namespace {

using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines, const std::string& end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

struct RegionCase {
  std::string name;
  Lines source;
  Lines expected;
  std::string err = "";  // what tool mode says on standard error
};

const std::vector<RegionCase>& Cases() {
  static const std::vector<RegionCase> cases = {
      {"at the start",
       {"' zundrel: off", "IF A THEN", "  x", "' zundrel: on", "PRINT 1", "END IF"},
       {"' zundrel: off", "IF A THEN", "  x", "' zundrel: on", "        PRINT 1", "    END IF"}},
      {"in the middle",
       {"PRINT 0", "' zundrel: off", "DATA 1,   2", "DATA 30,  4", "' zundrel: on", "PRINT 5"},
       {"    PRINT 0", "' zundrel: off", "DATA 1,   2", "DATA 30,  4", "' zundrel: on", "    PRINT 5"}},
      {"at the end",
       {"PRINT 0", "' zundrel: off", "  PRINT   1", "' zundrel: on"},
       {"    PRINT 0", "' zundrel: off", "  PRINT   1", "' zundrel: on"}},
      {"unclosed: to the end of the file",
       {"PRINT 0", "' zundrel: off", "  x", "      y"},
       {"    PRINT 0", "' zundrel: off", "  x", "      y"}},
      {"nested markers: the first on ends the region",
       {"' zundrel: off", "  a", "' zundrel: off", "  b", "' zundrel: on", "  c", "  ' zundrel: on"},
       {"' zundrel: off", "  a", "' zundrel: off", "  b", "' zundrel: on", "    c", "' zundrel: on"}},
      {"a region holding a block's first line",
       {"' zundrel: off", "FOR I = 1 TO 2", "' zundrel: on", "PRINT I", "NEXT I"},
       {"' zundrel: off", "FOR I = 1 TO 2", "' zundrel: on", "        PRINT I", "    NEXT I"}},
      {"a region holding a block's last line",
       {"WHILE X", "PRINT X", "' zundrel: off", " WEND", "' zundrel: on", "PRINT 2"},
       {"    WHILE X", "        PRINT X", "' zundrel: off", " WEND", "' zundrel: on", "    PRINT 2"}},
      {"REM markers, letter case and blanks",
       {"IF A THEN", "  REM ZUNDREL :  OFF  ", "x  =  1", "REM zundrel: On", "y", "END IF"},
       {"    IF A THEN", "  REM ZUNDREL :  OFF  ", "x  =  1", "REM zundrel: On", "        y", "    END IF"}},
      {"blank lines keep their blanks, tabs stay",
       {"' zundrel: off", "   ", "\tPRINT 1", "' zundrel: on", "   "},
       {"' zundrel: off", "   ", "\tPRINT 1", "' zundrel: on", ""}},
      {"a trailing comment is no marker",
       {"PRINT 1 ' zundrel: off", "  PRINT 2"},
       {"    PRINT 1     ' zundrel: off", "    PRINT 2"}},
      {"a closer inside that closes nothing is reported and changes no level",
       {"' zundrel: off", "END IF", "' zundrel: on", "PRINT 1"},
       {"' zundrel: off", "END IF", "' zundrel: on", "    PRINT 1"},
       "<stdin>:2: nesting error: END IF on line 2 closes no open block\n"},
      {"a block open through a region to the end",
       {"DO", "' zundrel: off", "x"},
       {"    DO", "' zundrel: off", "x"},
       "<stdin>:3: nesting error: DO on line 1 is not closed before the end of the file\n"},
      {"QB64's markers, in any letter case",
       {"IF A THEN", "'$FORMAT:OFF", "x  =  1", "'$Format:On", "y", "rem $format:off", "  z", "REM $FORMAT:ON",
        "END IF"},
       {"    IF A THEN", "'$FORMAT:OFF", "x  =  1", "'$Format:On", "        y", "rem $format:off", "  z",
        "REM $FORMAT:ON", "    END IF"}},
  };
  return cases;
}

TEST(KeptRegionsTool, EachCase) {
  ScratchFolder dir;
  for (const RegionCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ToolResult r = RunZundrelTool(dir.path, {"-"}, Joined(c.source));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Joined(c.expected));
    EXPECT_EQ(r.err, c.err);
    // A second run changes nothing.
    const ToolResult again = RunZundrelTool(dir.path, {"--check", "-"}, r.out);
    EXPECT_EQ(again.status, 0) << again.out;
  }
}

TEST(KeptRegionsTool, LineEndsAreTheFilesAndALongRegion) {
  ScratchFolder dir;
  // The line ends are the file's (or the chosen ones) inside too.
  ToolResult r = RunZundrelTool(dir.path, {"-"}, "' zundrel: off\r\n  x\n  y\r' zundrel: on\nz\n");
  EXPECT_EQ(r.out, "' zundrel: off\r\n  x\r\n  y\r\n' zundrel: on\r\n    z\r\n");
  r = RunZundrelTool(dir.path, {"--line-endings", "lf", "-"}, "' zundrel: off\r\n  x\r\n");
  EXPECT_EQ(r.out, "' zundrel: off\n  x\n");
  // A region far longer than what is laid out at a time: every part of
  // the file knows it is inside, and the level through it.
  Lines source = {"IF A THEN", "' zundrel: off"};
  for (int i = 0; i < 20000; ++i) source.push_back("  x = " + std::to_string(i) + "   ' kept");
  source.insert(source.end(), {"' zundrel: on", "PRINT 1", "END IF"});
  Lines expected = source;
  expected[0] = "    IF A THEN";
  expected[expected.size() - 2] = "        PRINT 1";
  expected.back() = "    END IF";
  dir.Write("long.bas", Joined(source));
  r = RunZundrelTool(dir.path, {"--quiet", "long.bas"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(dir.Read("long.bas") == Joined(expected));
  r = RunZundrelTool(dir.path, {"--check", "long.bas"});
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(KeptRegionsTool, TheDosRunTakesTheMarkersForComments) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", "IF A THEN\r\n' zundrel: off\r\n  x\r\n' zundrel: on\r\nEND IF\r\n");
  const BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(dir.Read("PROG.BAS"), "    IF A THEN\r\n' zundrel: off\r\n        x\r\n' zundrel: on\r\n    END IF\r\n");
}

TEST(KeptRegionsLsp, FormattingLeavesTheRegionAlone) {
  LspConversation talk;
  std::vector<int64_t> ids;
  const std::vector<RegionCase>& cases = Cases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string uri = "untitled:region" + std::to_string(i);
    talk.Open(uri, Joined(cases[i].source));
    ids.push_back(talk.Request("textDocument/formatting",
                               {{"textDocument", {{"uri", uri}}}, {"options", FormattingOptions(4)}}));
  }
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Json response = run.ResponseTo(ids[i]);
    ASSERT_TRUE(response.contains("result") && response["result"].is_array()) << response.dump();
    Lines lines = cases[i].source;
    for (const Json& edit : response["result"]) {
      const size_t line = edit["range"]["start"]["line"];
      ASSERT_EQ(edit["range"]["end"]["line"], line) << edit.dump();
      ASSERT_LT(line, lines.size());
      const size_t from = edit["range"]["start"]["character"], to = edit["range"]["end"]["character"];
      lines[line].replace(from, to - from, edit["newText"].get<std::string>());
    }
    EXPECT_EQ(lines, cases[i].expected);
  }
}

}  // namespace
