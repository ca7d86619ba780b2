// The hand-checked programs of tests/fixtures/, each showing one rule,
// through the three front doors of the real binary: the DOS run (the file
// it leaves), tool mode (standard input to standard output) and the
// language server (the editor's text after its formatting edits). Each
// fixture's folder holds the source and the text each door must give,
// written by hand from the rules its README states. Each output, formatted
// again by the same door, must stay as it is, with the same nesting
// messages from tool mode; the DOS run keeps its marker lines as comment
// lines, and where the nesting still breaks adds its marker again: then
// dos-again.bas holds what the second run gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/lsp_client.h"
#include "support/lsp_edits.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
  std::string name;
  std::string source, dos, dos_again, tool, editor;
};

std::vector<Fixture> Fixtures() {
  std::vector<Fixture> fixtures;
  const fs::path root = fs::path(ZUNDREL_SOURCE_DIR) / "tests" / "fixtures";
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    const auto read = [&](const char* file) { return ReadWholeFile((entry.path() / file).string()); };
    const std::string dos = read("dos.bas");
    fixtures.push_back({entry.path().filename().string(), read("source.bas"), dos,
                        fs::exists(entry.path() / "dos-again.bas") ? read("dos-again.bas") : dos, read("tool.bas"),
                        read("editor.bas")});
  }
  std::sort(fixtures.begin(), fixtures.end(), [](const Fixture& a, const Fixture& b) { return a.name < b.name; });
  return fixtures;
}

// The file the DOS run leaves of `text` as PROG.BAS, width 4.
std::string DosRun(const std::string& text) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", text);
  const BinaryResult r = RunZundrel(dir.path, {"PROG"});
  EXPECT_EQ(r.status, 0) << r.output;
  return dir.Read("PROG.BAS");
}

// Tool mode's text of `text` from standard input, and what it says.
ToolResult ToolRun(const std::string& text) {
  ScratchFolder dir;
  const ToolResult r = RunZundrelTool(dir.path, {"-"}, text);
  EXPECT_EQ(r.status, 0) << r.err;
  return r;
}

// The editor's texts after the language server's formatting edits, width 4.
std::vector<std::string> EditorRun(const std::vector<std::string>& texts) {
  LspConversation talk;
  std::vector<int64_t> ids;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string uri = "file:///fixtures/f" + std::to_string(i) + ".bas";
    talk.Open(uri, texts[i]);
    ids.push_back(talk.Request("textDocument/formatting",
                               {{"textDocument", {{"uri", uri}}}, {"options", FormattingOptions(4)}}));
  }
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  std::vector<std::string> out;
  for (size_t i = 0; i < texts.size(); ++i) {
    const Json result = run.ResponseTo(ids[i])["result"];
    out.push_back(result.is_array() ? Applied(texts[i], result) : "(no edits: " + result.dump() + ")");
  }
  return out;
}

TEST(Fixtures, EachThroughTheThreeFrontDoorsAndStable) {
  const std::vector<Fixture> fixtures = Fixtures();
  ASSERT_GE(fixtures.size(), 5u);
  std::vector<std::string> sources, editors;
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const std::string dos = DosRun(f.source);
    EXPECT_EQ(dos, f.dos) << "the DOS run";
    EXPECT_EQ(DosRun(f.dos), f.dos_again) << "the DOS run, again on its own output";
    const ToolResult tool = ToolRun(f.source);
    EXPECT_EQ(tool.out, f.tool) << "tool mode";
    const ToolResult tool_again = ToolRun(f.tool);
    EXPECT_EQ(tool_again.out, f.tool) << "tool mode, again on its own output";
    EXPECT_EQ(tool_again.err, tool.err) << "tool mode's nesting messages, again";
    sources.push_back(f.source);
    editors.push_back(f.editor);
  }
  const std::vector<std::string> edited = EditorRun(sources);
  const std::vector<std::string> again = EditorRun(editors);
  for (size_t i = 0; i < fixtures.size(); ++i) {
    EXPECT_EQ(edited[i], fixtures[i].editor) << fixtures[i].name << ": the editor";
    EXPECT_EQ(again[i], fixtures[i].editor) << fixtures[i].name << ": the editor, again on its own text";
  }
}

}  // namespace
