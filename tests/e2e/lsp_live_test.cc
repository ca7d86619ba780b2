// The language server held live: a client on pipes that writes a message,
// waits for what the server says, and only then writes the next, for what
// depends on when a message arrives: diagnostics for each change the
// editor makes after the last were published, a cancellation that comes
// after the answer, a cancellation that comes with the request.
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(open_at_end["message"], "nesting error: 1 block is still open at the end of the file");
  // Mended: an empty list.
  EXPECT_EQ(published[1]["diagnostics"], Json::array());
  // A block closed that is not open: after that line.
  ASSERT_EQ(published[2]["diagnostics"].size(), 1u);
  EXPECT_EQ(published[2]["diagnostics"][0]["range"], Range(0, 0, 0, 6));
  EXPECT_EQ(published[2]["diagnostics"][0]["message"], "nesting error: a block is closed that is not open");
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
