// The language server's pieces, and the whole server over the fake
// standard streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "fakes/fake_project_settings.h"
#include "fakes/memory_std_streams.h"
#include "lsp/document_text.h"
#include "lsp/editor_text.h"
#include "lsp/language_server.h"
#include "lsp/message_reader.h"
#include "lsp/position_encoding.h"

namespace {

std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

// Messages come whole whatever pieces the pipe hands them out in; header
// fields in any case and order, bare LF ends too.
TEST(LspMessageReader, MessagesWholeFromAnyPieces) {
  const std::string stream = Frame("{\"a\":1}") + "content-length:3\nContent-Type: x\n\n[1]" +
                             "Content-Type: utf-8\r\nContent-Length:  2 \r\n\r\n{}";
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{1 << 16}}) {
    SCOPED_TRACE(piece);
    MemoryStdStreams streams;
    streams.input = stream;
    streams.read_size = piece;
    MessageReader reader([&](char* b, size_t n) { return streams.ReadInput(b, n); });
    EXPECT_EQ(reader.Next(), "{\"a\":1}");
    EXPECT_EQ(reader.Next(), "[1]");
    EXPECT_EQ(reader.Next(), "{}");
    EXPECT_EQ(reader.Next(), std::nullopt);
  }
}

// A large body is read no further than its end, so that it can be handed
// over in the buffer it was read into rather than copied (and held twice
// for a moment); so when the reader is asked for each message, and when it
// takes in what is waiting (NextIfRead, ReadMore) as the server does.
TEST(LspMessageReader, LargeBodyReadNoFurtherThanItsEnd) {
  const std::string large = "[\"" + std::string((3 << 20) + 123, 'x') + "\"]";
  const std::string stream = Frame("{}") + Frame(large) + Frame("[1]");
  const size_t large_end = stream.size() - Frame("[1]").size();
  for (const bool waiting : {false, true}) {
    for (const size_t piece : {size_t{1000}, size_t{1 << 16}, size_t{1 << 22}}) {
      SCOPED_TRACE(std::string(waiting ? "waiting, " : "asked, ") + std::to_string(piece));
      size_t at = 0;
      size_t past = 0;  // bytes read after the large body's end with the body
      MessageReader reader([&](char* buffer, size_t size) {
        size = std::min({size, piece, stream.size() - at});
        if (at < large_end && at + size > large_end) past = std::max(past, at + size - large_end);
        stream.copy(buffer, size, at);
        at += size;
        return size;
      });
      std::vector<std::string> bodies;
      if (waiting) {
        do {
          while (std::optional<std::string> body = reader.NextIfRead()) bodies.push_back(std::move(*body));
        } while (reader.ReadMore());
      } else {
        while (std::optional<std::string> body = reader.Next()) bodies.push_back(std::move(*body));
      }
      ASSERT_EQ(bodies.size(), 3u);
      EXPECT_EQ(bodies[0], "{}");
      EXPECT_TRUE(bodies[1] == large);
      EXPECT_EQ(bodies[2], "[1]");
      EXPECT_EQ(past, 0u);
    }
  }
}

TEST(LspMessageReader, BrokenFramingIsAnError) {
  for (const std::string& stream :
       {std::string("Content-Length: 10\r\n\r\n{}"), std::string("X-Other: 1\r\n\r\n{}"),
        std::string("Content-Length: -1\r\n\r\n"), std::string("Content-Length: 99999999999999999\r\n\r\n"),
        std::string("Content-Length: 2\r\n"), std::string(70000, 'a')}) {
    MemoryStdStreams streams;
    streams.input = stream;
    MessageReader reader([&](char* b, size_t n) { return streams.ReadInput(b, n); });
    EXPECT_THROW(reader.Next(), FramingError) << stream.substr(0, 40);
  }
}

TEST(LspPositions, UnitsOfOneTwoThreeAndFourByteCharacters) {
  const std::string line = "aé日😀b";  // 1 + 2 + 3 + 4 + 1 bytes
  EXPECT_EQ(UnitsIn(line, PositionEncoding::kUtf8), 11u);
  EXPECT_EQ(UnitsIn(line, PositionEncoding::kUtf16), 6u);
  // UTF-16 unit -> byte: a, é, 日, the two halves of 😀, b, past the end.
  const size_t utf16[] = {0, 1, 3, 6, 6, 10, 11, 11};
  for (size_t units = 0; units < 8; ++units)
    EXPECT_EQ(ByteOffsetAt(line, units, PositionEncoding::kUtf16), utf16[units]) << units;
  EXPECT_EQ(ByteOffsetAt(line, 2, PositionEncoding::kUtf8), 1u);  // inside é: its start
  EXPECT_EQ(ByteOffsetAt(line, 99, PositionEncoding::kUtf8), 11u);

  std::string text = "one\r\ntwo\nthree";
  ReplaceRange(text, {1, 1}, {2, 2}, "X", PositionEncoding::kUtf16);
  EXPECT_EQ(text, "one\r\ntXree");
  ReplaceRange(text, {5, 0}, {9, 9}, "!", PositionEncoding::kUtf16);  // past the end
  EXPECT_EQ(text, "one\r\ntXree!");
}

TEST(LspEditorText, OneByteACharacterAndBackUnchanged) {
  EXPECT_EQ(EngineBytesOf("╔═é"), "\xC9\xCD\x82");  // code page 437
  EXPECT_EQ(EngineBytesOf("日😀").size(), 2u);       // a stand-in each
  const std::string line = "\t 日 = \"😀╗\"  ' é ";
  // Blanks moved as a layout moves them; every other character comes back.
  const std::string laid_out = "    " + EngineBytesOf("日 = \"😀╗\"") + "       " + EngineBytesOf("' é");
  EXPECT_EQ(EditorTextOf(laid_out, line), "    日 = \"😀╗\"       ' é");
  EXPECT_EQ(EditorTextOf("X", line), std::nullopt);
}

// The whole server on the fake streams: a conversation and its end.
TEST(LspServerInProcess, RunsOverTheStandardStreams) {
  MemoryStdStreams streams;
  streams.read_size = 5;
  streams.input =
      Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
      Frame(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"u","languageId":"x","version":1,"text":"DO\nLOOP\n"}}})") +
      Frame(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"u"},"options":{"tabSize":3}}})") +
      Frame(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") + Frame(R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_EQ(RunLanguageServer(streams), 0);
  EXPECT_NE(streams.output.find(R"("newText":"   DO")"), std::string::npos) << streams.output;
  EXPECT_NE(streams.output.find(R"("newText":"   LOOP")"), std::string::npos) << streams.output;
  EXPECT_EQ(streams.error, "");

  MemoryStdStreams cut;
  cut.input = Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  EXPECT_EQ(RunLanguageServer(cut), 1);  // the input ends without shutdown
  EXPECT_NE(cut.error.find("without shutdown"), std::string::npos);

  MemoryStdStreams gone;
  gone.input = Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  gone.output_error = 61;  // the editor is gone: a write fails
  EXPECT_EQ(RunLanguageServer(gone), 1);
  EXPECT_NE(gone.error.find("standard input or output"), std::string::npos);
}

// The keyword case: the editor's setting zundrel_keyword_case, given at
// initialize or changed later, below the .editorconfig of the document's
// file; a value that is none of the four is reported and not used.
TEST(LspServerInProcess, KeywordCaseFromTheSettingBelowTheProject) {
  const auto formatting = [](int id, const std::string& uri) {
    return Frame(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                 R"(,"method":"textDocument/formatting","params":{"textDocument":{"uri":")" + uri +
                 R"("},"options":{"tabSize":2}}})");
  };
  const auto open = [](const std::string& uri) {
    return Frame(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" + uri +
                 R"(","languageId":"x","version":1,"text":"do\nprint \"do\"\nloop\n"}}})");
  };
  FakeProjectSettings project;
  project.by_path["/p/camel.bas"].properties["zundrel_keyword_case"] = "camel";
  MemoryStdStreams streams;
  streams.input =
      Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"initializationOptions":{"zundrel_keyword_case":"upper"}}})") +
      open("untitled:a") + open("file:///p/camel.bas") + formatting(2, "untitled:a") +
      formatting(3, "file:///p/camel.bas") +
      Frame(R"({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":{"settings":{"zundrel_keyword_case":"Lower"}}})") +
      formatting(4, "untitled:a") +
      Frame(R"({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":{"settings":{"zundrel_keyword_case":"lower"}}})") +
      formatting(5, "untitled:a") + Frame(R"({"jsonrpc":"2.0","id":6,"method":"shutdown"})") +
      Frame(R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_EQ(RunLanguageServer(streams, &project), 0);
  const std::string& out = streams.output;
  const auto answer = [&](int id) {
    const size_t at = out.find(R"("id":)" + std::to_string(id) + ",");
    if (at == std::string::npos) return std::string();
    const size_t end = out.find("Content-Length", at);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  };
  // The string keeps its letters; only the keywords change.
  EXPECT_NE(answer(2).find(R"("newText":"  DO")"), std::string::npos) << out;
  EXPECT_NE(answer(2).find(R"("newText":"    PRINT \"do\"")"), std::string::npos) << out;
  EXPECT_NE(answer(3).find(R"("newText":"  Do")"), std::string::npos) << out;
  EXPECT_NE(answer(3).find(R"("newText":"  Loop")"), std::string::npos) << out;
  // "Lower" is not a value: reported and not used, and as the settings
  // sent replace those before, the case is keep again.
  EXPECT_NE(answer(4).find(R"("newText":"  loop")"), std::string::npos) << out;
  EXPECT_NE(streams.error.find(R"(zundrel_keyword_case "Lower" is not keep, upper, lower or camel; not used)"),
            std::string::npos)
      << streams.error;
  EXPECT_NE(answer(5).find(R"("newText":"    print \"do\"")"), std::string::npos) << out;
}

// A formatting answer's Content-Length is counted, not written twice: it
// must be the body's length for edits of every kind (a line that moves
// sideways, one whose text changes, one that is inserted whole) and text
// that JSON escapes (quotes, a backslash, a tab, a control character) or
// keeps (characters of two, three and four bytes), on lines past 9 and 99.
TEST(LspServerInProcess, EveryContentLengthIsItsBodysLength) {
  std::string text;
  for (int i = 0; i < 30; ++i) {
    text += "IF A THEN\n";
    text += "PRINT \"q\\\\\" ' \xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e \t x\n";
    text += "x = 1 '\x01 ctl\n";
    text += "y=2      ' to the grid\n";
    text += "    END IF\n";
  }
  text += "z = 3";  // no line end: one is added
  const nlohmann::json open = {
      {"jsonrpc", "2.0"},
      {"method", "textDocument/didOpen"},
      {"params", {{"textDocument", {{"uri", "u"}, {"languageId", "x"}, {"version", 1}, {"text", text}}}}}};
  MemoryStdStreams streams;
  streams.input =
      Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") + Frame(open.dump()) +
      Frame(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"u"},"options":{"tabSize":4,"insertFinalNewline":true}}})") +
      Frame(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") + Frame(R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_EQ(RunLanguageServer(streams), 0);
  const std::string& out = streams.output;
  size_t at = 0, answers = 0;
  while (at < out.size()) {
    ASSERT_EQ(out.compare(at, 16, "Content-Length: "), 0) << "at byte " << at;
    const size_t header_end = out.find("\r\n\r\n", at);
    ASSERT_NE(header_end, std::string::npos);
    const size_t length = std::stoul(out.substr(at + 16, header_end - at - 16));
    ASSERT_LE(header_end + 4 + length, out.size());
    const nlohmann::json body = nlohmann::json::parse(out.substr(header_end + 4, length));
    if (body.contains("id") && body["id"] == 2) {
      ASSERT_TRUE(body["result"].is_array());
      EXPECT_EQ(body["result"].size(), 30u * 4 + 1);  // all but the END IFs, and the last line
      ++answers;
    }
    at = header_end + 4 + length;
  }
  EXPECT_EQ(answers, 1u);
}

// A whole format laid out in parts on threads answers byte for byte as the
// server's own thread alone answers: on a document long enough for four
// parts, with blocks, comments, kept regions and a long stretch inside one
// block (where no part can start); the same when no thread can be started;
// and the same error when a line far down cannot be laid out.
TEST(LspServerInProcess, FormatInPartsOnThreadsAnswersAsOnOneThread) {
  std::string text;
  for (int i = 0; i < 9000; ++i) {
    text += "SUB S" + std::to_string(i) + "\nFOR I = 1 TO 9\nIF I THEN ' p\nPRINT \"\xc3\xa9\" ' c\nEND IF\nNEXT I\n";
    text += "END SUB\nX=1   ' gap\n";
    if (i % 97 == 0) text += "'$FORMAT:OFF\n x  =  1\n'$FORMAT:ON\n";
    if (i == 4500) {
      text += "DO\n";
      for (int j = 0; j < 20000; ++j) text += "y = 2\n";
      text += "LOOP\n";
    }
  }
  const auto answer = [](const std::string& source, const ThreadStarter& start_thread) {
    const nlohmann::json open = {
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params", {{"textDocument", {{"uri", "u"}, {"languageId", "x"}, {"version", 1}, {"text", source}}}}}};
    MemoryStdStreams streams;
    streams.input =
        Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") + Frame(open.dump()) +
        Frame(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"u"},"options":{"tabSize":4}}})") +
        Frame(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") + Frame(R"({"jsonrpc":"2.0","method":"exit"})");
    EXPECT_EQ(RunLanguageServer(streams, nullptr, nullptr, start_thread, 4), 0);
    return streams.output;
  };
  size_t threads_started = 0;
  const ThreadStarter threads = [&](std::function<void()> body) {
    ++threads_started;
    return std::thread(std::move(body));
  };
  const ThreadStarter none = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  const std::string alone = answer(text, {});
  ASSERT_NE(alone.find(R"("id":2,"result":[{)"), std::string::npos) << alone.substr(0, 300);
  EXPECT_EQ(answer(text, threads), alone);
  EXPECT_GT(threads_started, 0u);  // parts were laid out on threads
  EXPECT_EQ(answer(text, none), alone);

  const std::string broken = text + "PRINT 1\n" + std::string(40000, 'x') + "\nPRINT 2\n";
  const std::string failed = answer(broken, {});
  ASSERT_NE(failed.find(R"("code":-32803)"), std::string::npos) << failed.substr(0, 300);  // the request failed
  EXPECT_EQ(answer(broken, threads), failed);
}
