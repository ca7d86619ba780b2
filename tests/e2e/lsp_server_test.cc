// The language server (`zundrel --lsp`) as an editor meets it: the real
// binary driven by a client that speaks the framing. The expected layouts
// are written out from the layout rules (statements outside every block at
// w blanks, w more for each open block, a closer at its block's level,
// trailing comments on the 16-column grid, blank lines empty), and the
// edits are checked by applying them here, with a count of positions of
// this file's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <iostream>

#include "support/binary_runner.h"
#include "support/lsp_client.h"
#include "support/lsp_edits.h"
#include "support/scratch_folder.h"

namespace {

const std::string kUri = "file:///work/prog.bas";

// Each edit stays on one line; a line the layout leaves as it is gets none.
void ExpectOneEditPerChangedLine(const std::string& before, const std::string& after, const Json& edits) {
  const std::vector<Line> old_lines = LinesOf(before), new_lines = LinesOf(after);
  std::set<size_t> edited;
  for (const Json& edit : edits) {
    EXPECT_EQ(edit["range"]["start"]["line"], edit["range"]["end"]["line"]) << edit.dump();
    EXPECT_TRUE(edited.insert(edit["range"]["start"]["line"].get<size_t>()).second) << edit.dump();
  }
  for (size_t i = 0; i < old_lines.size() && i < new_lines.size(); ++i) {
    const bool changed = old_lines[i].text != new_lines[i].text || old_lines[i].end != new_lines[i].end;
    EXPECT_EQ(changed, edited.count(i) == 1) << "line " << i << ": \"" << old_lines[i].text << "\"";
  }
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

struct FormatCase {
  const char* name;
  std::string source;
  int width;
  std::string expected;
};

}  // namespace

TEST(LspServer, LifecycleAndCapabilities) {
  {
    LspConversation talk;
    const LspRun run = talk.Run();
    EXPECT_EQ(run.status, 0) << run.error;
    const Json init = run.ResponseTo(1);
    ASSERT_TRUE(init.contains("result")) << init.dump();
    EXPECT_EQ(init["result"]["serverInfo"]["name"], "zundrel");
    EXPECT_EQ(init["result"]["serverInfo"]["version"], ZUNDREL_VERSION);
    const Json& caps = init["result"]["capabilities"];
    EXPECT_EQ(caps["positionEncoding"], "utf-16");
    EXPECT_EQ(caps["textDocumentSync"]["change"], 2);
    EXPECT_EQ(caps["documentOnTypeFormattingProvider"]["firstTriggerCharacter"], "\n");
    EXPECT_EQ(caps["documentFormattingProvider"], true);
    EXPECT_EQ(caps["documentRangeFormattingProvider"], true);
    EXPECT_TRUE(run.ResponseTo(2).contains("result"));  // shutdown
    EXPECT_TRUE(run.ResponseTo(2)["result"].is_null());
    EXPECT_EQ(run.error, "");
  }
  {
    LspConversation talk({"utf-32", "utf-8", "utf-16"});
    const LspRun run = talk.Run();
    EXPECT_EQ(run.ResponseTo(1)["result"]["capabilities"]["positionEncoding"], "utf-8");
  }
  {
    // exit without shutdown: status 1.
    LspConversation talk;
    talk.Notify("exit", nullptr);
    EXPECT_EQ(talk.Run(false).status, 1);
  }
  {
    // Before initialize: -32002 for a request, notifications dropped; then
    // initialize works as ever.
    LspConversation talk({}, false);
    talk.Open(kUri, "PRINT 1\n");
    const int64_t early = talk.Request("textDocument/formatting",
                                       {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
    const int64_t init = talk.Request("initialize", {{"capabilities", Json::object()}});
    const int64_t again = talk.Request("initialize", {{"capabilities", Json::object()}});
    talk.Notify("$/cancelRequest", {{"id", 99}});
    talk.Notify("workspace/somethingNew", {{"x", 1}});
    const int64_t unknown = talk.Request("textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", Pos(0, 0)}});
    const LspRun run = talk.Run();
    EXPECT_EQ(run.ResponseTo(early)["error"]["code"], -32002);
    EXPECT_TRUE(run.ResponseTo(init).contains("result"));
    EXPECT_EQ(run.ResponseTo(again)["error"]["code"], -32600);
    EXPECT_EQ(run.ResponseTo(unknown)["error"]["code"], -32601);
    EXPECT_EQ(run.DiagnosticsFor(kUri).size(), 0u);  // the early didOpen was dropped
    // One response per request, nothing for the notifications.
    EXPECT_EQ(run.messages.size(), 5u);
    EXPECT_EQ(run.status, 0);
  }
}

TEST(LspServer, FormattingTable) {
  const std::vector<FormatCase> cases = {
      {"blocks", "IF X THEN\nPRINT 1\nEND IF\n", 4,
       Blanks(4) + "IF X THEN\n" + Blanks(8) + "PRINT 1\n" + Blanks(4) + "END IF\n"},
      {"already formatted gives no edit", Blanks(4) + "IF X THEN\n" + Blanks(8) + "PRINT 1\n" + Blanks(4) + "END IF\n",
       4, Blanks(4) + "IF X THEN\n" + Blanks(8) + "PRINT 1\n" + Blanks(4) + "END IF\n"},
      {"tab size 2", "FOR I = 1 TO 2\nPRINT I\nNEXT I\n", 2,
       Blanks(2) + "FOR I = 1 TO 2\n" + Blanks(4) + "PRINT I\n" + Blanks(2) + "NEXT I\n"},
      {"comment on the grid", "X = 1 ' one\n", 4, Blanks(4) + "X = 1" + Blanks(7) + "' one\n"},
      {"comment line two further in", "IF A THEN\n' note\nEND IF\n", 4,
       Blanks(4) + "IF A THEN\n' note\n" + Blanks(4) + "END IF\n"},
      // SUB opens a block, at column 1 all the same.
      {"flush left", "SUB Go\nX = 1\nEND SUB\n", 4, "SUB Go\n" + Blanks(8) + "X = 1\nEND SUB\n"},
      {"blank lines empty", "IF A THEN\n   \t \nEND IF\n", 4, Blanks(4) + "IF A THEN\n\n" + Blanks(4) + "END IF\n"},
      {"leading tabs", "\tPRINT 1\n", 4, Blanks(4) + "PRINT 1\n"},
      {"lines moved only sideways keep their characters, the last gets its line end",
       "IF A THEN\n \tPRINT \"é😀\"\n\t\tEND IF", 4,
       Blanks(4) + "IF A THEN\n" + Blanks(8) + "PRINT \"é😀\"\n" + Blanks(4) + "END IF\n"},
      // One column per character: é is one column, not the two bytes of UTF-8.
      {"two-byte characters", "PRINT \"é\" ' c\n", 4, Blanks(4) + "PRINT \"é\"" + Blanks(3) + "' c\n"},
      // Characters outside code page 437 count one column each too, and
      // come back as they were.
      {"three-byte characters", "PRINT \"日本\" ' c\n", 4, Blanks(4) + "PRINT \"日本\"" + Blanks(2) + "' c\n"},
      {"four-byte characters", "PRINT \"😀\" ' c\n", 4, Blanks(4) + "PRINT \"😀\"" + Blanks(3) + "' c\n"},
      {"box drawing", "PRINT \"╔══╗\" ' box\n", 4, Blanks(4) + "PRINT \"╔══╗\"" + Blanks(16) + "' box\n"},
      {"final line end added", "PRINT 1", 4, Blanks(4) + "PRINT 1\n"},
      {"final line end of the document's kind", "A\r\nB", 4, Blanks(4) + "A\r\n" + Blanks(4) + "B\r\n"},
      {"each line end kept", "A\r\nB\nC\rD\n", 4,
       Blanks(4) + "A\r\n" + Blanks(4) + "B\n" + Blanks(4) + "C\r" + Blanks(4) + "D\n"},
      {"only the final line end missing", Blanks(4) + "PRINT 1", 4, Blanks(4) + "PRINT 1\n"},
      {"empty document", "", 4, ""},
      {"a Ctrl-Z ends the program", "PRINT 1\n\x1a  PRINT 2\n", 4, Blanks(4) + "PRINT 1\n\x1a  PRINT 2\n"},
      {"a closer with nothing open: no marker line, where a statement stands, no level changed",
       "END IF\nPRINT 1\n", 4, Blanks(4) + "END IF\n" + Blanks(4) + "PRINT 1\n"},
      {"keywords in any case, NEXT with two names, a closer behind a colon",
       "Sub Go\nfor i = 1 to 2\nFor j = 1 To 2\nprint i\nNext j, i\nwhile x: x = 0: wend\nDo\nx = 1: Loop\n"
       "rem done\nEnd Sub\n",
       4,
       "Sub Go\n" + Blanks(8) + "for i = 1 to 2\n" + Blanks(12) + "For j = 1 To 2\n" + Blanks(16) + "print i\n" +
           Blanks(8) + "Next j, i\n" + Blanks(8) + "while x: x = 0: wend\n" + Blanks(8) + "Do\n" + Blanks(8) +
           "x = 1: Loop\n" + Blanks(6) + "rem done\nEnd Sub\n"},
      {"a byte-order mark stays before the first line, no part of its statement",
       "\xEF\xBB\xBFIF X THEN ' \xC3\xA9\nPRINT 1\nEND IF\n", 4,
       "\xEF\xBB\xBF" + Blanks(4) + "IF X THEN" + Blanks(3) + "' \xC3\xA9\n" + Blanks(8) + "PRINT 1\n" + Blanks(4) +
           "END IF\n"},
      {"QB64's own markers keep their lines as written",
       "IF A THEN\n'$FORMAT:OFF\n x  =  1\n'$Format:On\nEND IF\n", 4,
       Blanks(4) + "IF A THEN\n'$FORMAT:OFF\n x  =  1\n'$Format:On\n" + Blanks(4) + "END IF\n"},
  };
  LspConversation talk;
  std::vector<int64_t> ids;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string uri = "file:///work/case" + std::to_string(i) + ".bas";
    talk.Open(uri, cases[i].source);
    ids.push_back(talk.Request("textDocument/formatting",
                               {{"textDocument", {{"uri", uri}}}, {"options", FormattingOptions(cases[i].width)}}));
  }
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Json response = run.ResponseTo(ids[i]);
    ASSERT_TRUE(response.contains("result")) << response.dump();
    const Json& edits = response["result"];
    ASSERT_TRUE(edits.is_array()) << response.dump();
    EXPECT_EQ(Applied(cases[i].source, edits), cases[i].expected) << edits.dump();
    ExpectOneEditPerChangedLine(cases[i].source, cases[i].expected, edits);
    if (cases[i].source == cases[i].expected) {
      EXPECT_EQ(edits, Json::array());
    }
  }
}

// A line with box-drawing characters gets its comment where tool mode puts
// it on the same line in code page 437.
TEST(LspServer, BoxDrawingColumnsAsToolModeInCodePage437) {
  const std::string cp437 = "PRINT \"\xC9\xCD\xCD\xBB\" ' box\n";  // ╔══╗
  ScratchFolder dir;
  const ToolResult tool = RunZundrelTool(dir.path, {"-"}, cp437);
  ASSERT_EQ(tool.status, 0) << tool.err;
  const size_t tool_column = tool.out.find('\'');

  LspConversation talk;
  const std::string text = "PRINT \"╔══╗\" ' box\n";
  talk.Open(kUri, text);
  const int64_t id = talk.Request("textDocument/formatting",
                                  {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
  const LspRun run = talk.Run();
  const std::string formatted = Applied(text, run.ResponseTo(id)["result"]);
  // Columns of the editor: the apostrophe after 4 + 12 characters and the gap.
  const std::string before_comment = formatted.substr(0, formatted.find('\''));
  size_t characters = 0;
  for (unsigned char c : before_comment) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, tool_column);
  EXPECT_EQ(characters, 32u);
}

TEST(LspServer, PositionsInUtf16AndUtf8) {
  // P R I N T _ " é 😀 x " : x is at UTF-16 unit 10, at byte 13.
  const std::string text = "PRINT \"é😀x\" ' c\n";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "utf-16");
    LspConversation talk(utf8 ? std::vector<std::string>{"utf-8"} : std::vector<std::string>{});
    talk.Open(kUri, text);
    const int x = utf8 ? 13 : 10;
    talk.Change(kUri, 2, Range(0, x, 0, x + 1), "y");
    const int64_t id = talk.Request("textDocument/formatting",
                                    {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
    const LspRun run = talk.Run();
    const Json edits = run.ResponseTo(id)["result"];
    ASSERT_EQ(edits.size(), 1u) << run.ResponseTo(id).dump();
    // The edit ends at the line's end: 16 units in UTF-16 (the emoji is
    // two), 19 bytes in UTF-8.
    EXPECT_EQ(edits[0]["range"]["end"], Pos(0, utf8 ? 19 : 16));
    EXPECT_EQ(edits[0]["newText"], Blanks(4) + "PRINT \"é😀y\"" + Blanks(1) + "' c");
    // The diagnostics of a line count in the same unit.
    talk = LspConversation(utf8 ? std::vector<std::string>{"utf-8"} : std::vector<std::string>{});
    talk.Open(kUri, "IF A THEN\nPRINT \"é😀\"\n");
    const LspRun diagnosed = talk.Run();
    const std::vector<Json> published = diagnosed.DiagnosticsFor(kUri);
    ASSERT_EQ(published.size(), 1u);
    ASSERT_EQ(published[0].size(), 1u);
    EXPECT_EQ(published[0][0]["range"], Range(1, 0, 1, utf8 ? 14 : 11));
  }
}

TEST(LspServer, IncrementalChangesThenFormatting) {
  LspConversation talk;
  const std::string text = "IF A THEN\nPRINT 1\nEND IF\n";
  talk.Open(kUri, text);
  // A loop typed into the block, one piece at a time; a change at a place
  // past a line's end lands at its end.
  talk.Change(kUri, 2, Range(1, 0, 1, 0), "FOR I = 1 TO 2\n");
  talk.Change(kUri, 3, Range(2, 7, 2, 99), "\nNEXT I");
  talk.Change(kUri, 4, Range(2, 6, 2, 7), "2");  // PRINT 1 -> PRINT 2
  const int64_t id = talk.Request("textDocument/formatting",
                                  {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
  // A change of the whole text replaces it.
  talk.Change(kUri, 5, nullptr, "PRINT 3");
  const int64_t whole = talk.Request("textDocument/formatting",
                                     {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
  const LspRun run = talk.Run();
  const std::string now = "IF A THEN\nFOR I = 1 TO 2\nPRINT 2\nNEXT I\nEND IF\n";
  const std::string expected = Blanks(4) + "IF A THEN\n" + Blanks(8) + "FOR I = 1 TO 2\n" + Blanks(12) +
                               "PRINT 2\n" + Blanks(8) + "NEXT I\n" + Blanks(4) + "END IF\n";
  EXPECT_EQ(Applied(now, run.ResponseTo(id)["result"]), expected) << run.ResponseTo(id).dump();
  EXPECT_EQ(Applied("PRINT 3", run.ResponseTo(whole)["result"]), Blanks(4) + "PRINT 3\n");
}

// Changes already waiting when the server looks are applied together, in
// the order sent, before the next layout, and their diagnostics are
// published once: the whole conversation is written ahead here, so all of
// it is waiting from the start.
TEST(LspServer, QueuedChangesAppliedInOrderWithOnePublication) {
  LspConversation talk;
  talk.Open(kUri, "IF A THEN\n", 1);
  // "PRINT 12" typed a character at a time, then Enter and END IF.
  const std::string typed = "PRINT 12";
  for (size_t i = 0; i < typed.size(); ++i)
    talk.Change(kUri, static_cast<int>(i) + 2, Range(1, static_cast<int64_t>(i), 1, static_cast<int64_t>(i)),
                std::string(1, typed[i]));
  talk.Change(kUri, 10, Range(1, 8, 1, 8), "\nEND IF");
  const int64_t id = talk.Request("textDocument/formatting",
                                  {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
  const LspRun run = talk.Run();
  const std::string now = "IF A THEN\nPRINT 12\nEND IF";
  EXPECT_EQ(Applied(now, run.ResponseTo(id)["result"]),
            Blanks(4) + "IF A THEN\n" + Blanks(8) + "PRINT 12\n" + Blanks(4) + "END IF\n");
  const std::vector<Json> published = run.DiagnosticsFor(kUri);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0], Json::array());  // for the text after the last change
  for (const Json& message : run.messages)
    if (message.value("method", "") == "textDocument/publishDiagnostics") {
      EXPECT_EQ(message["params"]["version"], 10);
    }
}

TEST(LspServer, RangeFormatting) {
  const std::string text = "IF A THEN\nPRINT 1\nPRINT 2 ' two\nPRINT 3\nEND IF\n";
  LspConversation talk;
  talk.Open(kUri, text);
  const Json options = FormattingOptions(4);
  const int64_t two = talk.Request("textDocument/rangeFormatting",
                                   {{"textDocument", {{"uri", kUri}}}, {"range", Range(1, 3, 2, 1)}, {"options", options}});
  // A range that ends at the start of line 3 does not take it in.
  const int64_t to_start = talk.Request("textDocument/rangeFormatting",
                                        {{"textDocument", {{"uri", kUri}}}, {"range", Range(2, 0, 3, 0)}, {"options", options}});
  const int64_t last = talk.Request("textDocument/rangeFormatting",
                                    {{"textDocument", {{"uri", kUri}}}, {"range", Range(4, 0, 9, 0)}, {"options", options}});
  const LspRun run = talk.Run();
  EXPECT_EQ(Applied(text, run.ResponseTo(two)["result"]),
            "IF A THEN\n" + Blanks(8) + "PRINT 1\n" + Blanks(8) + "PRINT 2" + Blanks(1) + "' two\nPRINT 3\nEND IF\n");
  EXPECT_EQ(Applied(text, run.ResponseTo(to_start)["result"]),
            "IF A THEN\nPRINT 1\n" + Blanks(8) + "PRINT 2" + Blanks(1) + "' two\nPRINT 3\nEND IF\n");
  EXPECT_EQ(Applied(text, run.ResponseTo(last)["result"]),
            "IF A THEN\nPRINT 1\nPRINT 2 ' two\nPRINT 3\n" + Blanks(4) + "END IF\n");
}

TEST(LspServer, OnTypeFormattingAfterEnter) {
  struct Case {
    const char* name;
    std::string text;
    int line;  // where the cursor is after Enter
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"after an opener", "IF A THEN\n\n", 1, Blanks(4) + "IF A THEN\n" + Blanks(8) + "\n"},
      {"END IF moves back under its IF",
       Blanks(4) + "IF A THEN\n" + Blanks(8) + "PRINT 1\n" + Blanks(8) + "END IF\n\n", 3,
       Blanks(4) + "IF A THEN\n" + Blanks(8) + "PRINT 1\n" + Blanks(4) + "END IF\n" + Blanks(4) + "\n"},
      {"what is typed on the new line is kept", "FOR I = 1 TO 3\n  PRINT I\n", 1,
       Blanks(4) + "FOR I = 1 TO 3\n" + Blanks(8) + "PRINT I\n"},
      {"lines below are not touched", "DO\n\nX=1\n", 1, Blanks(4) + "DO\n" + Blanks(8) + "\nX=1\n"},
      {"nothing from a Ctrl-Z on", "X\x1a\n  Y\n", 1, Blanks(4) + "X\x1a\n  Y\n"},
      {"Enter on the first line ended nothing", "\nIF A THEN\n", 0, "\nIF A THEN\n"},
      // Enter before existing text: the text carried onto the new line is
      // laid out as what it is, and the empty line left above it gets the
      // blanks of a statement of its block.
      {"Enter before NEXT k", Blanks(4) + "FOR k = 1 TO 3\n" + Blanks(8) + "PRINT k\n\nNEXT k\n", 3,
       Blanks(4) + "FOR k = 1 TO 3\n" + Blanks(8) + "PRINT k\n" + Blanks(8) + "\n" + Blanks(4) + "NEXT k\n"},
      {"Enter before END IF, blanks typed by the editor", "IF A THEN\nX = 1\n  \n  END IF\n", 3,
       "IF A THEN\nX = 1\n" + Blanks(8) + "\n" + Blanks(4) + "END IF\n"},
      {"Enter before LOOP", "DO\nX = 1\n\nLOOP\n", 3, "DO\nX = 1\n" + Blanks(8) + "\n" + Blanks(4) + "LOOP\n"},
      {"Enter before ELSE", "IF A THEN\nX = 1\n\n        ELSE\n", 3,
       "IF A THEN\nX = 1\n" + Blanks(8) + "\n" + Blanks(4) + "ELSE\n"},
      {"Enter before a label", "IF A THEN\nX = 1\n\n    Done:\n", 3,
       "IF A THEN\nX = 1\n" + Blanks(8) + "\nDone:\n"},
      {"Enter before a statement inside a SUB", "SUB S\nIF A THEN\nX = 1\n\nY = 2\n", 4,
       "SUB S\nIF A THEN\nX = 1\n" + Blanks(12) + "\n" + Blanks(12) + "Y = 2\n"},
      {"the ended line laid out when text was carried", "FOR k = 1 TO 3\nPRINT k ' c\nNEXT k\n", 2,
       "FOR k = 1 TO 3\n" + Blanks(8) + "PRINT k" + Blanks(1) + "' c\n" + Blanks(4) + "NEXT k\n"},
      // The lines before the nearest line at level 0 do not count: a
      // closer that is not open far above leaves the level at 0 there.
      {"from the nearest line at level 0", "END IF\nWHILE A\nX\nWEND\nIF B THEN\n\nEND IF\n", 6,
       "END IF\nWHILE A\nX\nWEND\nIF B THEN\n" + Blanks(8) + "\n" + Blanks(4) + "END IF\n"},
  };
  LspConversation talk;
  std::vector<int64_t> ids;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string uri = "file:///work/type" + std::to_string(i) + ".bas";
    talk.Open(uri, cases[i].text);
    ids.push_back(talk.Request("textDocument/onTypeFormatting",
                               {{"textDocument", {{"uri", uri}}}, {"position", Pos(cases[i].line, 0)},
                                {"ch", "\n"}, {"options", FormattingOptions(4)}}));
  }
  const LspRun run = talk.Run();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Applied(cases[i].text, run.ResponseTo(ids[i])["result"]), cases[i].expected)
        << run.ResponseTo(ids[i]).dump();
  }
}

TEST(LspServer, BadInputGetsAnErrorAndTheServerGoesOn) {
  LspConversation talk;
  talk.Open(kUri, "PRINT 1\n");
  const std::string long_uri = "file:///work/long.bas";
  talk.Open(long_uri, "PRINT 1\nX = \"" + std::string(32767, 'a') + "\"\n");
  const std::string nul_uri = "file:///work/nul.bas";
  const std::string nul_text = std::string("PRINT 1\nX\0Y\n", 12);
  talk.Open(nul_uri, nul_text);
  const Json format = {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}};
  std::vector<std::pair<const char*, int>> expected;
  std::vector<int64_t> ids;
  auto expect = [&](const char* name, int64_t id, int code) {
    expected.push_back({name, code});
    ids.push_back(id);
  };
  talk.Raw("Content-Length: 9\r\n\r\n{\"jsonrp ");  // not JSON: -32700 with id null
  expect("format after a body that is not JSON", talk.Request("textDocument/formatting", format), 0);
  talk.Raw(Framed(Json::array({1, 2})));
  talk.Raw(Framed({{"id", 77}, {"method", "shutdown"}}));  // no "jsonrpc"
  expect("no options", talk.Request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}}), -32602);
  expect("tabSize a string",
         talk.Request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", "4"}}}}),
         -32602);
  expect("tabSize 4.0, a whole number all the same",
         talk.Request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", 4.0}}}}), 0);
  expect("tabSize 2.5",
         talk.Request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", 2.5}}}}),
         -32602);
  expect("tabSize 0",
         talk.Request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(0)}}),
         -32602);
  expect("no textDocument", talk.Request("textDocument/formatting", {{"options", FormattingOptions(4)}}), -32602);
  expect("params not an object", talk.Request("textDocument/rangeFormatting", Json::array()), -32602);
  expect("a range without an end",
         talk.Request("textDocument/rangeFormatting",
                      {{"textDocument", {{"uri", kUri}}}, {"range", {{"start", Pos(0, 0)}}}, {"options", FormattingOptions(4)}}),
         -32602);
  expect("a negative line",
         talk.Request("textDocument/onTypeFormatting", {{"textDocument", {{"uri", kUri}}}, {"position", Pos(-1, 0)},
                                                        {"ch", "\n"}, {"options", FormattingOptions(4)}}),
         -32602);
  expect("a document not open",
         talk.Request("textDocument/formatting",
                      {{"textDocument", {{"uri", "file:///work/other.bas"}}}, {"options", FormattingOptions(4)}}),
         -32602);
  expect("a line over 32767 characters",
         talk.Request("textDocument/formatting", {{"textDocument", {{"uri", long_uri}}}, {"options", FormattingOptions(4)}}),
         -32803);
  expect("NUL bytes",
         talk.Request("textDocument/formatting", {{"textDocument", {{"uri", nul_uri}}}, {"options", FormattingOptions(4)}}),
         -32803);
  // Notifications with bad parameters are passed over (said on standard
  // error); the document stays as it was.
  talk.Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                         {"contentChanges", Json::array({{{"text", "A"}}, {{"text", 5}}})}});
  talk.Notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///work/other.bas"}, {"version", 2}}},
                                         {"contentChanges", Json::array({{{"text", "A"}}})}});
  talk.Notify("textDocument/didOpen", {{"textDocument", {{"uri", 3}}}});
  expect("unknown method", talk.Request("zundrel/unknown", Json::object()), -32601);
  expect("still answering", talk.Request("textDocument/formatting", format), 0);

  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    const Json response = run.ResponseTo(ids[i]);
    if (expected[i].second == 0) {
      EXPECT_EQ(response["result"], Json::array({{{"range", Range(0, 0, 0, 7)}, {"newText", Blanks(4) + "PRINT 1"}}}))
          << response.dump();
    } else {
      EXPECT_EQ(response["error"]["code"], expected[i].second) << response.dump();
      EXPECT_FALSE(response.contains("result"));
    }
  }
  // The errors without an id: not JSON, then an array, which is no
  // request; the request without "jsonrpc" is answered under its id.
  std::vector<int> unnamed;
  for (const Json& message : run.messages)
    if (message.contains("error") && message["id"].is_null()) unnamed.push_back(message["error"]["code"]);
  EXPECT_EQ(unnamed, (std::vector<int>{-32700, -32600}));
  EXPECT_EQ(run.ResponseTo(77)["error"]["code"], -32600);
  EXPECT_NE(run.error.find("didChange"), std::string::npos) << run.error;
  // The NUL document is reported, not formatted.
  const std::vector<Json> nul = run.DiagnosticsFor(nul_uri);
  ASSERT_EQ(nul.size(), 1u);
  ASSERT_EQ(nul[0].size(), 1u);
  EXPECT_EQ(nul[0][0]["range"]["start"]["line"], 1);
  EXPECT_EQ(nul[0][0]["severity"], 1);
  // The long line is named in the error and in a diagnostic.
  EXPECT_NE(run.ResponseTo(ids[11])["error"]["message"].get<std::string>().find("line 2"), std::string::npos);
}

TEST(LspServer, BrokenFramingEndsTheServerWithStatusOne) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"a header without Content-Length", "Content-Type: application/json\r\n\r\n{}", "without Content-Length"},
      {"a length past the end", "Content-Length: 500\r\n\r\n{\"jsonrpc\":\"2.0\"}", "bytes before the end"},
      {"a length that is no number", "Content-Length: twelve\r\n\r\n", "not a number"},
      {"a header cut short", "Content-Length: 5\r\n", "inside a message header"},
      {"unframed JSON", "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"shutdown\"}\n", "no header field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LspConversation talk;
    const int64_t before = talk.Request("shutdown", nullptr);
    talk.Raw(c.bytes);
    const LspRun run = talk.Run(false);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.error.find(c.said), std::string::npos) << run.error;
    EXPECT_TRUE(run.ResponseTo(before).contains("result"));  // answered before the break
  }
}

// Printed, not asserted: a 60,000-line document formatted in one request.
TEST(LspServer, LargeDocumentFormats) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += "SUB S" + std::to_string(i) + "\nFOR I = 1 TO 9\nIF I THEN ' p\nEND IF\nNEXT I\nEND SUB\n";
  LspConversation talk;
  talk.Open(kUri, text);
  const int64_t id = talk.Request("textDocument/formatting",
                                  {{"textDocument", {{"uri", kUri}}}, {"options", FormattingOptions(4)}});
  const auto start = std::chrono::steady_clock::now();
  const LspRun run = talk.Run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Json edits = run.ResponseTo(id)["result"];
  // Every line but the SUB and END SUB lines moves.
  EXPECT_EQ(edits.size(), 40000u) << run.ResponseTo(id).dump().substr(0, 300);
  std::cout << "60,000 lines: open, diagnostics, formatting and exit in " << seconds << " s\n";
}

// --lsp stands alone; --stdio, which some clients add, is taken too.
TEST(LspServer, CommandLine) {
  ScratchFolder dir;
  const ToolResult extra = RunZundrelTool(dir.path, {"--lsp", "prog.bas"});
  EXPECT_EQ(extra.status, 2);
  EXPECT_NE(extra.err.find("--lsp takes no other words"), std::string::npos) << extra.err;
  const ToolResult mixed = RunZundrelTool(dir.path, {"--check", "--lsp"});
  EXPECT_EQ(mixed.status, 2);
  const std::string init = Framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}}) +
                           Framed({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}) +
                           Framed({{"jsonrpc", "2.0"}, {"method", "exit"}});
  const ToolResult stdio = RunZundrelTool(dir.path, {"--lsp", "--stdio"}, init);
  EXPECT_EQ(stdio.status, 0) << stdio.err;
  EXPECT_EQ(Unframed(stdio.out).size(), 2u);
}

namespace {

// A program with every kind of jump and call; line by line:
const std::vector<std::string> kJumps = {
    "DECLARE SUB Greet (who$)",         // 0
    "ON ERROR GOTO Handler",            // 1
    "GOSUB Setup",                      // 2
    "CALL Greet(\"Ann\")",              // 3
    "greet \"Bo\"",                     // 4
    "x = Twice(2) + twice(3)",          // 5
    "IF x THEN 100 ELSE 200",           // 6
    "ON x GOTO 100, 0200, Done",        // 7
    "RESTORE Table",                    // 8
    "",                                 // 9
    "PRINT \"GOTO Setup\" ' GOTO Setup",  // 10
    "Setup:",                           // 11
    "RETURN",                           // 12
    "100 PRINT \"a\"",                  // 13
    "200 PRINT \"b\": GOTO Done",       // 14
    "Handler:",                         // 15
    "RESUME NEXT",                      // 16
    "Table:",                           // 17
    "DATA 1, 2",                        // 18
    "Unused: PRINT",                    // 19
    "Done:",                            // 20
    "SUB Greet (who$)",                 // 21
    "IF who$ = \"\" THEN EXIT SUB",     // 22
    "PRINT who$",                       // 23
    "END SUB",                          // 24
    "FUNCTION Twice% (n)",              // 25
    "Twice% = n * 2",                   // 26
    "END FUNCTION",                     // 27
    "TYPE Point",                       // 28
    "  x AS INTEGER",                   // 29
    "  y AS INTEGER",                   // 30
    "END TYPE",                         // 31
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Where `word` stands on line `line` of kJumps: its range, as the name's.
Json WordRange(int line, const std::string& word, size_t nth = 0) {
  const std::string& text = kJumps[static_cast<size_t>(line)];
  size_t at = text.find(word);
  for (; nth > 0; --nth) at = text.find(word, at + 1);
  return Range(line, static_cast<int64_t>(at), line, static_cast<int64_t>(at + word.size()));
}

}  // namespace

// Go to definition and find references: labels and line numbers from every
// statement that jumps, SUBs and FUNCTIONs from their calls, letter case
// ignored; nothing on a blank, in a string, in a comment, on a keyword.
TEST(LspServer, DefinitionsAndReferences) {
  struct Case {
    const char* name;
    int line;
    std::string word;  // the cursor stands in its middle
    Json definitions;  // the ranges, in kUri; null for none
  };
  const std::vector<Case> definitions = {
      {"ON ERROR GOTO", 1, "Handler", Json::array({WordRange(15, "Handler")})},
      {"GOSUB", 2, "Setup", Json::array({WordRange(11, "Setup")})},
      {"CALL", 3, "Greet", Json::array({WordRange(21, "Greet")})},
      {"a call without CALL, in lower case", 4, "greet", Json::array({WordRange(21, "Greet")})},
      {"DECLARE", 0, "Greet", Json::array({WordRange(21, "Greet")})},
      {"a FUNCTION in an expression", 5, "Twice", Json::array({WordRange(25, "Twice%")})},
      {"in lower case", 5, "twice", Json::array({WordRange(25, "Twice%")})},
      {"a line number after THEN", 6, "100", Json::array({WordRange(13, "100")})},
      {"a line number after ELSE", 6, "200", Json::array({WordRange(14, "200")})},
      {"ON ... GOTO, a line number with a leading zero", 7, "0200", Json::array({WordRange(14, "200")})},
      {"ON ... GOTO, a label", 7, "Done", Json::array({WordRange(20, "Done")})},
      {"RESTORE", 8, "Table", Json::array({WordRange(17, "Table")})},
      {"GOTO behind a colon", 14, "Done", Json::array({WordRange(20, "Done")})},
      {"a label is its own definition", 11, "Setup", Json::array({WordRange(11, "Setup")})},
      {"a blank line", 9, "", nullptr},
      {"in a string", 10, "Setup", nullptr},
      {"in a comment", 10, "GOTO", nullptr},
      {"a keyword", 10, "PRINT", nullptr},
      {"RESUME NEXT", 16, "NEXT", nullptr},
      {"a variable", 5, "x", nullptr},
  };
  LspConversation talk;
  talk.Open(kUri, Joined(kJumps));
  std::vector<int64_t> ids;
  for (const Case& c : definitions) {
    const size_t at = kJumps[static_cast<size_t>(c.line)].find(c.word, c.word == "Setup" && c.line == 10 ? 8 : 0);
    const size_t middle = c.word.empty() ? 0 : at + c.word.size() / 2;
    ids.push_back(talk.Request("textDocument/definition",
                               {{"textDocument", {{"uri", kUri}}}, {"position", Pos(c.line, static_cast<int64_t>(middle))}}));
  }
  struct References {
    const char* name;
    int line, character;
    bool with_declaration;
    Json ranges;
  };
  const std::vector<References> references = {
      {"a label", 2, 7, true, Json::array({WordRange(2, "Setup"), WordRange(11, "Setup")})},
      {"a SUB, without its declaration", 21, 5, false,
       Json::array({WordRange(0, "Greet"), WordRange(3, "Greet"), WordRange(4, "greet")})},
      {"a line number", 13, 1, true, Json::array({WordRange(6, "100"), WordRange(7, "100"), WordRange(13, "100")})},
      {"a FUNCTION, its own assignment included", 25, 10, true,
       Json::array({WordRange(5, "Twice"), WordRange(5, "twice"), WordRange(25, "Twice%"), WordRange(26, "Twice%")})},
  };
  std::vector<int64_t> reference_ids;
  for (const References& r : references)
    reference_ids.push_back(talk.Request("textDocument/references",
                                         {{"textDocument", {{"uri", kUri}}}, {"position", Pos(r.line, r.character)},
                                          {"context", {{"includeDeclaration", r.with_declaration}}}}));
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  for (size_t i = 0; i < definitions.size(); ++i) {
    SCOPED_TRACE(definitions[i].name);
    const Json response = run.ResponseTo(ids[i]);
    ASSERT_TRUE(response.contains("result")) << response.dump();
    if (definitions[i].definitions.is_null()) {
      EXPECT_TRUE(response["result"].is_null()) << response.dump();
      continue;
    }
    Json ranges = Json::array();
    for (const Json& location : response["result"]) {
      EXPECT_EQ(location["uri"], kUri);
      ranges.push_back(location["range"]);
    }
    EXPECT_EQ(ranges, definitions[i].definitions);
  }
  for (size_t i = 0; i < references.size(); ++i) {
    SCOPED_TRACE(references[i].name);
    Json ranges = Json::array();
    const Json response = run.ResponseTo(reference_ids[i]);
    for (const Json& location : response["result"]) ranges.push_back(location["range"]);
    EXPECT_EQ(ranges, references[i].ranges);
  }
}

// The outline: SUBs, FUNCTIONs and TYPEs (with their fields) over their
// whole blocks, and the labels and line numbers something jumps to (a
// label nothing jumps to is none), each with the range of its name.
TEST(LspServer, DocumentSymbols) {
  LspConversation talk;
  talk.Open(kUri, Joined(kJumps));
  const int64_t id = talk.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}});
  const LspRun run = talk.Run();
  const Json symbols = run.ResponseTo(id)["result"];
  ASSERT_TRUE(symbols.is_array()) << run.ResponseTo(id).dump();
  struct Expected {
    std::string name;
    int kind;  // Function 12, Struct 23, Field 8, Key 20, Constant 14
    int first, last;
    std::vector<std::string> children;
  };
  const std::vector<Expected> expected = {
      {"Setup", 20, 11, 11, {}},       {"100", 14, 13, 13, {}},   {"200", 14, 14, 14, {}},
      {"Handler", 20, 15, 15, {}},     {"Table", 20, 17, 17, {}}, {"Done", 20, 20, 20, {}},
      {"Greet", 12, 21, 24, {}},       {"Twice%", 12, 25, 27, {}}, {"Point", 23, 28, 31, {"x", "y"}},
  };
  ASSERT_EQ(symbols.size(), expected.size()) << symbols.dump();
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const Json& symbol = symbols[i];
    EXPECT_EQ(symbol["name"], expected[i].name);
    EXPECT_EQ(symbol["kind"], expected[i].kind);
    const int last = expected[i].last;
    EXPECT_EQ(symbol["range"], Range(expected[i].first, 0, last, static_cast<int64_t>(kJumps[static_cast<size_t>(last)].size())));
    EXPECT_EQ(symbol["selectionRange"], WordRange(expected[i].first, expected[i].name));
    std::vector<std::string> children;
    for (const Json& child : symbol["children"]) {
      children.push_back(child["name"]);
      EXPECT_EQ(child["kind"], 8);
    }
    EXPECT_EQ(children, expected[i].children);
  }
}

// Folding: each block of the structure up to the line before its closer,
// runs of three comment lines or more, regions kept as written.
TEST(LspServer, FoldingRanges) {
  const std::string text =
      "' one\n' two\nREM three\n"           // 0-2: comments
      "FOR i = 1 TO 3\nif i then\nPRINT i\nend if\nNEXT i\n"  // 3-7: FOR, IF in lower case
      "' zundrel: off\nDATA 1\n' zundrel: on\n"  // 8-10: a region
      "DO\nLOOP\n"                               // 11-12: nothing between, nothing to fold
      "' a\n' b\n";                              // 13-14: two comment lines are no run
  LspConversation talk;
  talk.Open(kUri, text);
  const int64_t id = talk.Request("textDocument/foldingRange", {{"textDocument", {{"uri", kUri}}}});
  const LspRun run = talk.Run();
  std::set<std::string> folds;
  const Json response = run.ResponseTo(id);
  for (const Json& fold : response["result"])
    folds.insert(std::to_string(fold["startLine"].get<int>()) + "-" + std::to_string(fold["endLine"].get<int>()) +
                 " " + fold.value("kind", ""));
  EXPECT_EQ(folds, (std::set<std::string>{"0-2 comment", "3-6 ", "4-5 ", "8-10 region"})) << response.dump();
}

// FormattingOptions.insertFinalNewline false: the last line gets no line
// end; true or missing: it gets the document's.
TEST(LspServer, FinalLineEndAsTheEditorAsks) {
  struct Case {
    const char* name;
    Json options;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"not asked", FormattingOptions(4), Blanks(4) + "IF A THEN\r\n" + Blanks(4) + "END IF\r\n"},
      {"asked", {{"tabSize", 4}, {"insertSpaces", true}, {"insertFinalNewline", true}},
       Blanks(4) + "IF A THEN\r\n" + Blanks(4) + "END IF\r\n"},
      {"refused", {{"tabSize", 4}, {"insertSpaces", true}, {"insertFinalNewline", false}},
       Blanks(4) + "IF A THEN\r\n" + Blanks(4) + "END IF"},
  };
  const std::string text = "IF A THEN\r\nEND IF";
  LspConversation talk;
  talk.Open(kUri, text);
  std::vector<int64_t> ids;
  for (const Case& c : cases)
    ids.push_back(talk.Request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", c.options}}));
  const LspRun run = talk.Run();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Applied(text, run.ResponseTo(ids[i])["result"]), cases[i].expected);
  }
}
