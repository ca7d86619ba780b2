// The language server held live: a client on pipes that writes a message,
// waits for what the server says, and only then writes the next, for what
// depends on when a message arrives: diagnostics for each change the
// editor makes after the last were published, a cancellation that comes
// after the answer, a cancellation that comes with the request.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/binary_runner.h"
#include "support/lsp_session.h"

namespace {

const std::string kUri = "file:///work/prog.bas";

void Open(LspSession& session, const std::string& uri, const std::string& text, int version = 1) {
  session.Notify("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "qbasic"}, {"version", version}, {"text", text}}}});
}

void Change(LspSession& session, const std::string& uri, int version, Json range, const std::string& text) {
  Json change = {{"text", text}};
  if (!range.is_null()) change["range"] = std::move(range);
  session.Notify("textDocument/didChange",
                 {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", Json::array({change})}});
}

Json FormatParams(const std::string& uri) {
  return {{"textDocument", {{"uri", uri}}}, {"options", FormattingOptions(4)}};
}

}  // namespace

// Each change made after the diagnostics of the one before: a publication
// for each, naming its version.
TEST(LspServer, DiagnosticsAppearAndClear) {
  LspSession session;
  std::vector<Json> published;
  size_t seen = 0;
  auto next = [&] {
    seen = session.WaitFor([](const Json& m) { return IsDiagnosticsFor(m, kUri); }, seen) + 1;
    published.push_back(session.messages()[seen - 1]["params"]);
  };
  Open(session, kUri, "IF A THEN\nPRINT 1\n", 1);
  next();
  Change(session, kUri, 2, Range(2, 0, 2, 0), "END IF\n");
  next();
  Change(session, kUri, 3, Range(0, 0, 0, 0), "END IF\n");
  next();
  session.Notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  next();
  EXPECT_EQ(session.Finish(), 0);
  ASSERT_EQ(published.size(), 4u);
  // Blocks open at the end: after the last line.
  ASSERT_EQ(published[0]["diagnostics"].size(), 1u);
  const Json& open_at_end = published[0]["diagnostics"][0];
  EXPECT_EQ(open_at_end["range"], Range(1, 0, 1, 7));
  EXPECT_EQ(open_at_end["severity"], 2);
  EXPECT_EQ(open_at_end["source"], "zundrel");
  EXPECT_EQ(open_at_end["message"], "nesting error: IF on line 1 is not closed before the end of the file");
  // Pointing at the block's IF.
  ASSERT_EQ(open_at_end["relatedInformation"].size(), 1u);
  EXPECT_EQ(open_at_end["relatedInformation"][0]["location"]["uri"], kUri);
  EXPECT_EQ(open_at_end["relatedInformation"][0]["location"]["range"], Range(0, 0, 0, 9));
  EXPECT_EQ(open_at_end["relatedInformation"][0]["message"], "IF opened here");
  // Mended: an empty list.
  EXPECT_EQ(published[1]["diagnostics"], Json::array());
  // A closer with no block open: on its line, with nothing to point at.
  ASSERT_EQ(published[2]["diagnostics"].size(), 1u);
  EXPECT_EQ(published[2]["diagnostics"][0]["range"], Range(0, 0, 0, 6));
  EXPECT_EQ(published[2]["diagnostics"][0]["message"], "nesting error: END IF on line 1 closes no open block");
  EXPECT_FALSE(published[2]["diagnostics"][0].contains("relatedInformation"));
  // Closed: cleared.
  EXPECT_EQ(published[3]["diagnostics"], Json::array());
  // The diagnostics name the version they are for; the cleared ones none.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(published[i]["version"], i + 1);
  EXPECT_FALSE(published[3].contains("version"));
}

// $/cancelRequest: a request cancelled before it is answered gets
// RequestCancelled (-32800) and nothing else; a cancellation of a request
// already answered changes nothing and is not answered.
TEST(LspServer, CancelledRequests) {
  LspSession session;
  // A large document, so that its formatting is slow.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "FOR I = 1 TO 9\nPRINT I\nNEXT I\n";
  Open(session, kUri, text);
  session.WaitFor([](const Json& m) { return IsDiagnosticsFor(m, kUri); });

  // The request and its cancellation in one write: the cancellation is
  // there before the answer can be.
  const Json format = {{"jsonrpc", "2.0"}, {"id", 100}, {"method", "textDocument/formatting"},
                       {"params", FormatParams(kUri)}};
  session.Write(Framed(format) + Framed({{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 100}}}}));
  const Json cancelled = session.messages()[session.WaitForResponse(100)];
  EXPECT_EQ(cancelled["error"]["code"], -32800) << cancelled.dump().substr(0, 300);
  EXPECT_FALSE(cancelled.contains("result"));

  // Answered first, cancelled after: one answer, the result.
  Change(session, kUri, 2, nullptr, "IF A THEN\nPRINT 1\nEND IF\n");
  const int64_t done = session.Request("textDocument/formatting", FormatParams(kUri));
  session.WaitForResponse(done);
  session.Notify("$/cancelRequest", {{"id", done}});
  const int64_t after = session.Request("textDocument/formatting", FormatParams(kUri));
  session.WaitForResponse(after);
  // A cancellation of a request never made is passed over too.
  session.Notify("$/cancelRequest", {{"id", "no such request"}});
  EXPECT_EQ(session.Finish(), 0);
  size_t answers = 0;
  for (const Json& m : session.messages())
    if (!m.contains("method") && m.contains("id") && m["id"] == done) {
      ++answers;
      EXPECT_EQ(m["result"].size(), 3u) << m.dump();
    }
  EXPECT_EQ(answers, 1u);
  // One response for each request: initialize, the three formattings and
  // shutdown; nothing for the cancellations.
  size_t responses = 0;
  for (const Json& m : session.messages()) responses += !m.contains("method");
  EXPECT_EQ(responses, 5u);
}

// '$INCLUDE: the files a program pulls in, read from disk (or from the
// editor, when it has them open), for definitions and references across
// them; what cannot be read is a diagnostic on its $INCLUDE line: a
// missing file, a folder, a FIFO (never opened: reading it would block),
// the file itself (not read again: no loop), a file of 100 MB (not read:
// the work stays bounded).
TEST(LspServer, IncludedFiles) {
  TempDir dir;
  const std::vector<std::string> main_lines = {
      "' $INCLUDE: 'lib.bi'",       // 0
      "REM $INCLUDE: 'missing.bi'",  // 1
      "' $INCLUDE: 'folder'",       // 2
      "' $INCLUDE: 'fifo.bi'",      // 3
      "' $INCLUDE: 'main.bas'",     // 4
      "' $INCLUDE: 'huge.bi'",      // 5
      "CALL Helper",                // 6
      "' $INCLUDE: 'LIB2.BI'",      // 7: the file is lib2.bi
      "x = Other(1) + Shown(2)",    // 8
  };
  std::string main_text;
  for (const std::string& line : main_lines) main_text += line + "\n";
  dir.Write("main.bas", main_text);
  dir.Write("lib.bi", "DECLARE SUB Helper ()\n' $INCLUDE: 'lib.bm'\n' $INCLUDE: 'main.bas'\n");
  dir.Write("lib.bm", "SUB Helper\nPRINT\nEND SUB\n");
  dir.Write("lib2.bi", "FUNCTION Other (n)\nEND FUNCTION\n' $INCLUDE: 'shown.bm'\n");
  dir.Write("shown.bm", "FUNCTION Shown (n)\nEND FUNCTION\n");
  ASSERT_EQ(mkdir((dir.path + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir.path + "/fifo.bi").c_str(), 0644), 0);
  {
    std::ofstream huge(dir.path + "/huge.bi");
  }
  std::filesystem::resize_file(dir.path + "/huge.bi", 100u << 20);

  const std::string uri = "file://" + dir.path + "/main.bas";
  auto uri_of = [&](const std::string& name) { return "file://" + dir.path + "/" + name; };
  LspSession session;
  Open(session, uri, main_text);
  // The editor's text of an open file counts, not the disk's.
  Open(session, uri_of("shown.bm"), "' moved\nFUNCTION Shown (n)\nEND FUNCTION\n");
  const size_t published = session.WaitFor([&](const Json& m) { return IsDiagnosticsFor(m, uri); });
  Json messages = Json::object();
  for (const Json& d : session.messages()[published]["params"]["diagnostics"]) {
    EXPECT_EQ(d["severity"], 2);
    EXPECT_EQ(d["source"], "zundrel");
    messages[std::to_string(d["range"]["start"]["line"].get<int>())] = d["message"];
  }
  EXPECT_EQ(messages, Json({{"1", "$INCLUDE: no file missing.bi"},
                            {"2", "$INCLUDE: folder is a folder"},
                            {"3", "$INCLUDE: fifo.bi is not a regular file; not read"},
                            {"4", "$INCLUDE: main.bas is this file itself; not read again"},
                            {"5", "$INCLUDE: huge.bi is larger than 8 MB; not read"}}));

  auto at = [&](int line, int character) {
    return Json{{"textDocument", {{"uri", uri}}}, {"position", Pos(line, character)}};
  };
  const Json helper = session.messages()[session.WaitForResponse(session.Request("textDocument/definition", at(6, 7)))];
  EXPECT_EQ(helper["result"], Json::array({{{"uri", uri_of("lib.bm")}, {"range", Range(0, 4, 0, 10)}}})) << helper.dump();
  const Json file = session.messages()[session.WaitForResponse(session.Request("textDocument/definition", at(0, 14)))];
  EXPECT_EQ(file["result"], Json({{"uri", uri_of("lib.bi")}, {"range", Range(0, 0, 0, 0)}})) << file.dump();
  const Json other = session.messages()[session.WaitForResponse(session.Request("textDocument/definition", at(8, 5)))];
  EXPECT_EQ(other["result"], Json::array({{{"uri", uri_of("lib2.bi")}, {"range", Range(0, 9, 0, 14)}}})) << other.dump();
  const Json shown = session.messages()[session.WaitForResponse(session.Request("textDocument/definition", at(8, 17)))];
  EXPECT_EQ(shown["result"], Json::array({{{"uri", uri_of("shown.bm")}, {"range", Range(1, 9, 1, 14)}}})) << shown.dump();
  Json params = at(6, 7);
  params["context"] = {{"includeDeclaration", true}};
  const Json uses = session.messages()[session.WaitForResponse(session.Request("textDocument/references", params))];
  EXPECT_EQ(uses["result"], Json::array({{{"uri", uri}, {"range", Range(6, 5, 6, 11)}},
                                         {{"uri", uri_of("lib.bi")}, {"range", Range(0, 12, 0, 18)}},
                                         {{"uri", uri_of("lib.bm")}, {"range", Range(0, 4, 0, 10)}}}))
      << uses.dump();
  EXPECT_EQ(session.Finish(), 0);
}

#if defined(F_GETPIPE_SZ)
// A whole format's answer is larger than its document: the server asks for
// its pipe to the editor to hold 1 MiB, as much as a process may give one
// unless the system's pipe-max-size says less (root may go past it), so that
// it goes on writing while the editor reads.
TEST(LspServer, OutputPipeHoldsAMegabyteForLargeAnswers) {
  LspSession session;
  session.WaitForResponse(1);  // initialize answered: the server is running
  long most = 0;
  std::ifstream("/proc/sys/fs/pipe-max-size") >> most;
  if (geteuid() == 0 || most >= (1 << 20)) {
    EXPECT_EQ(session.OutputPipeBytes(), 1 << 20);
  } else {
    EXPECT_GT(session.OutputPipeBytes(), 0);  // not allowed: as it was
  }
  EXPECT_EQ(session.Finish(), 0);
}
#endif
