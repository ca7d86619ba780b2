// $NOPREFIX with a keyword case, through every front door that cases
// keywords: tool mode on a file and on standard input (the real binary),
// the language server (the real binary's --lsp) and the playground's
// engine. QB64 reads $NOPREFIX for the whole program wherever it stands,
// so its words without their underscore (DISPLAY, LIMIT, NEWIMAGE) are
// keywords on every line of a program that says it, the lines before it
// as the lines after it, and names in a program that does not. Inside a
// string, a comment and the items of DATA nothing changes either way.
// The expected lines are written out here from those rules; the source
// lines are typed as the layout puts them, so that only letters change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/lsp_client.h"
#include "support/lsp_edits.h"
#include "support/scratch_folder.h"
#include "web/playground_format.h"

namespace {

struct Row {
  const char* source;
  const char* upper;          // in the program that says $NOPREFIX
  const char* upper_without;  // in the same program without that line (nullptr: the line itself)
};

const std::vector<Row> kRows = {
    // Before the line that says it.
    {"    Display: Limit 30", "    DISPLAY: LIMIT 30", "    Display: Limit 30"},
    {"    Print \"Display\"; Limit", "    PRINT \"Display\"; LIMIT", "    PRINT \"Display\"; Limit"},
    {"' Display Limit print", "' Display Limit print", "' Display Limit print"},
    {"  REM Display print", "  REM Display print", "  REM Display print"},
    {"    If Fullscreen Then", "    IF FULLSCREEN THEN", "    IF Fullscreen THEN"},
    {"        x = _Width: y = Width", "        x = _WIDTH: y = WIDTH", "        x = _WIDTH: y = WIDTH"},
    {"    End If", "    END IF", "    END IF"},
    {"    $NoPrefix", "    $NOPREFIX", nullptr},
    // After it.
    {"    Data Display, \"Limit\", print", "    DATA Display, \"Limit\", print",
     "    DATA Display, \"Limit\", print"},
    {"    Screen NewImage(8, 8, 32): c& = Rgb32(1, 2, 3)", "    SCREEN NEWIMAGE(8, 8, 32): c& = RGB32(1, 2, 3)",
     "    SCREEN NewImage(8, 8, 32): c& = Rgb32(1, 2, 3)"},
    {"    Displayed = Limit + 1       ' limit", "    Displayed = LIMIT + 1       ' limit", "    Displayed = Limit + 1       ' limit"},
    {"    a$ = \"$NoPrefix\": Display", "    a$ = \"$NoPrefix\": DISPLAY", "    a$ = \"$NoPrefix\": Display"},
};

struct Program {
  std::string source, upper;
};

// The table's program with its $NOPREFIX line, or without it.
Program ProgramOf(bool with_no_prefix) {
  Program program;
  for (const Row& row : kRows) {
    if (!with_no_prefix && !row.upper_without) continue;
    program.source += std::string(row.source) + "\n";
    program.upper += std::string(with_no_prefix ? row.upper : row.upper_without) + "\n";
  }
  return program;
}

TEST(NoPrefixFrontDoors, ToolModeFileAndStandardInput) {
  for (const bool with : {true, false}) {
    SCOPED_TRACE(with ? "with $NOPREFIX" : "without");
    const Program program = ProgramOf(with);
    ScratchFolder folder;
    folder.Write("p.bas", program.source);
    // Keep changes nothing: the lines are typed as the layout puts them.
    ToolResult r = RunZundrelTool(folder.path, {"--check", "--", "p.bas"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = RunZundrelTool(folder.path, {"--keyword-case", "upper", "--", "p.bas"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder.Read("p.bas"), program.upper);
    r = RunZundrelTool(folder.path, {"--keyword-case", "upper", "--check", "--", "p.bas"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = RunZundrelTool(folder.path, {"--keyword-case=upper", "-"}, program.source);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, program.upper);
    // --check of standard input reads it twice as well.
    r = RunZundrelTool(folder.path, {"--keyword-case=upper", "--check", "-"}, program.upper);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = RunZundrelTool(folder.path, {"--keyword-case=upper", "--check", "-"}, program.source);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
  }
}

// A use on the first line, and $NOPREFIX only on the last of a file of
// many batches: more than standard input keeps in memory (8 MB), so that
// it is read back from its temporary file.
TEST(NoPrefixFrontDoors, ToolModeSaidOnTheLastLineOfALongFile) {
  std::string source = "    Display\n", upper = "    DISPLAY\n";
  for (int i = 0; i < 1000000; ++i) {
    source += "    x = 1\n";
    upper += "    x = 1\n";
  }
  source += "    $NoPrefix\n";
  upper += "    $NOPREFIX\n";
  ScratchFolder folder;
  folder.Write("long.bas", source);
  ToolResult r = RunZundrelTool(folder.path, {"--keyword-case", "upper", "--quiet", "--", "long.bas"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(folder.Read("long.bas") == upper);
  r = RunZundrelTool(folder.path, {"--keyword-case", "upper", "-"}, source);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.size(), upper.size());
  EXPECT_TRUE(r.out == upper) << r.out.substr(0, 40);
}

TEST(NoPrefixFrontDoors, LanguageServer) {
  ScratchFolder folder;
  const std::string with_uri = "file://" + folder.PathOf("with.bas");
  const std::string without_uri = "file://" + folder.PathOf("without.bas");
  const Program with = ProgramOf(true), without = ProgramOf(false);
  LspConversation talk;
  talk.Notify("workspace/didChangeConfiguration", {{"settings", {{"zundrel_keyword_case", "upper"}}}});
  talk.Open(with_uri, with.source);
  talk.Open(without_uri, without.source);
  const Json options = FormattingOptions(4);
  const int64_t whole = talk.Request("textDocument/formatting", {{"textDocument", {{"uri", with_uri}}}, {"options", options}});
  const int64_t none = talk.Request("textDocument/formatting", {{"textDocument", {{"uri", without_uri}}}, {"options", options}});
  // The first line alone, far above the line that says it.
  const int64_t first = talk.Request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", with_uri}}}, {"range", Range(0, 0, 0, 5)}, {"options", options}});
  // The line that says it taken out: the program says it no more.
  talk.Change(with_uri, 2, Range(7, 0, 8, 0), "");
  const int64_t taken_out =
      talk.Request("textDocument/formatting", {{"textDocument", {{"uri", with_uri}}}, {"options", options}});
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Applied(with.source, run.ResponseTo(whole)["result"]), with.upper) << run.ResponseTo(whole).dump();
  EXPECT_EQ(Applied(without.source, run.ResponseTo(none)["result"]), without.upper);
  const std::string first_line = kRows[0].source;
  EXPECT_EQ(Applied(with.source, run.ResponseTo(first)["result"]),
            std::string(kRows[0].upper) + with.source.substr(first_line.size()));
  EXPECT_EQ(Applied(without.source, run.ResponseTo(taken_out)["result"]), without.upper);
}

TEST(NoPrefixFrontDoors, Playground) {
  for (const bool with : {true, false}) {
    SCOPED_TRACE(with ? "with $NOPREFIX" : "without");
    const Program program = ProgramOf(with);
    PlaygroundOptions options;
    options.mode = PlaygroundMode::kTool;
    options.keyword_case = KeywordCase::kUpper;
    const PlaygroundResult result = FormatInPlayground(program.source, options);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.text, program.upper);
  }
}

}  // namespace
