#include "fuzz/fuzz_targets.h"

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "dos/dos.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "fakes/fake_machine.h"
#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "lsp/language_server.h"
#include "lsp/message_reader.h"
#include "support/text_kept.h"
#include "tool/tool_run.h"

std::string FuzzTextReader(const uint8_t* data, size_t size) {
  MemoryFileSystem files;
  files.Put("F", std::string(reinterpret_cast<const char*>(data), size));
  TextReader reader(ReadsFrom(files, files.OpenRead("F")));
  // A second reader gives each line as a view; both must agree.
  TextReader viewer(ReadsFrom(files, files.OpenRead("F")));
  std::string line;
  size_t lines = 0;
  while (!reader.AtEnd()) {
    if (viewer.AtEnd()) return "the view reader ended early";
    try {
      reader.ReadLine(line);
    } catch (const RunError& e) {
      if (e.number != kOutOfStringSpace) return "unexpected run error " + std::to_string(e.number);
      try {
        viewer.NextLine();
        return "the view reader took a line that is too long";
      } catch (const RunError& v) {
        if (v.number != e.number) return "the view reader raised another error";
      }
      return "";
    }
    if (viewer.NextLine() != line) return "the view reader cut another line";
    if (line.size() > TextReader::kLongestLine) return "line longer than the longest text";
    if (line.find_first_of(std::string("\r\n\0\x1a", 4)) != std::string::npos)
      return "line end, NUL or Ctrl-Z inside a line";
    if (++lines > size + 1) return "more lines than bytes";
  }
  if (!viewer.AtEnd()) return "the view reader has lines left";
  return "";
}

std::string FuzzCommandTail(const uint8_t* data, size_t size) {
  FakeMachine fake;
  fake.arguments.assign(reinterpret_cast<const char*>(data), size);
  std::string tail = CommandTail(fake.arguments);
  if (!tail.empty() && tail[0] == ' ') return "tail begins with a blank";
  for (char c : tail)
    if (c >= 'a' && c <= 'z') return "tail not upper-cased";
  try {
    RunOptions options = ParseCommandLine(tail);
    if (options.indent_width < 1) return "indentation below 1";
    if (options.print != HasSwitch(tail, "/P")) return "print flag differs from the switch";
  } catch (const RunError& e) {
    if (e.number != kOverflow) return "unexpected run error " + std::to_string(e.number);
  }
  return "";
}

namespace {

std::string Format(const std::string& source, std::string& output, int& status) {
  FakeMachine fake;
  fake.files.Put("PROG.BAS", source);
  fake.arguments = "PROG 2";
  Dos dos(fake.machine());
  status = RunProgram(dos);
  if (status != 0 && status != 1) return "exit status " + std::to_string(status);
  output = status == 0 ? fake.files.Data("PROG.BAS") : "";
  if (status == 1 && fake.files.Data("PROG.BAS") != source) return "source changed by a failed run";
  if (status == 0 && fake.files.Data("PROG.BAK") != source) return "backup differs from the source";
  return "";
}

}  // namespace

std::string FuzzFormatPass(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::string output;
  int status = 0;
  if (std::string problem = Format(source, output, status); !problem.empty()) return problem;
  if (status != 0) return "";

  // The flush-left rules, written out on each formatted line without its
  // leading blanks (T): a line they hold for has no leading blanks.
  {
    const std::string text = output.substr(0, output.find('\x1a'));
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + start, end - start);
      start = end + 2;
      const size_t lead = line.find_first_not_of(' ');
      if (lead == std::string_view::npos || lead == 0) continue;
      const std::string_view t = line.substr(lead);
      const std::string_view kept = t.substr(0, t.find_last_not_of(' ') + 1);
      bool flush = kept.back() == ':' || kept == "END";
      for (std::string_view start_word : {"'", "SUB", "FUNCTION", "END SUB", "END FUNCTION", "DECLARE", "DIM"})
        flush = flush || t.starts_with(start_word);
      if (flush) return "a flush-left line kept its leading blanks: " + std::string(line.substr(0, 60));
    }
  }

  // The text survives, apart from blanks; the part after a Ctrl-Z is kept whole.
  std::string lines_in = source.substr(0, source.find('\x1a'));
  std::string lines_out = output.substr(0, output.find('\x1a'));
  int markers = 0;
  if (std::string problem = text_kept::CompareTexts(lines_in, lines_out, markers); !problem.empty())
    return problem;
  if (markers == 0) {
    std::string again;
    if (std::string problem = Format(output, again, status); !problem.empty()) return problem;
    if (status == 0 && again != output) return "a second run changed the text";
  }
  return "";
}

namespace {

// The bodies read from `input` in pieces of `piece` bytes, then the
// framing error's text when one ends it.
std::vector<std::string> ReadMessages(const std::string& input, size_t piece) {
  MemoryStdStreams streams;
  streams.input = input;
  streams.read_size = piece;
  MessageReader reader([&](char* b, size_t n) { return streams.ReadInput(b, n); });
  std::vector<std::string> bodies;
  try {
    while (std::optional<std::string> body = reader.Next()) bodies.push_back(*body);
  } catch (const FramingError& error) {
    bodies.push_back("framing error: " + error.message);
  }
  return bodies;
}

}  // namespace

std::string FuzzLspMessages(const uint8_t* data, size_t size) {
  if (size == 0) return "";
  const size_t piece = 1 + data[0] % 64;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (ReadMessages(input, piece) != ReadMessages(input, 1 << 16))
    return "the messages depend on how the input is handed out";

  MemoryStdStreams streams;
  streams.input = input;
  streams.read_size = piece;
  const int status = RunLanguageServer(streams);
  if (status != 0 && status != 1) return "exit status " + std::to_string(status);
  // What the server writes is whole framed messages of JSON-RPC.
  const std::string& out = streams.output;
  size_t at = 0;
  while (at < out.size()) {
    const std::string start = "Content-Length: ";
    if (out.compare(at, start.size(), start) != 0) return "output without a header";
    const size_t end = out.find("\r\n\r\n", at);
    if (end == std::string::npos) return "output header without its end";
    const size_t length = std::stoul(out.substr(at + start.size(), end - at - start.size()));
    if (end + 4 + length > out.size()) return "output message cut short";
    const nlohmann::json message = nlohmann::json::parse(out.substr(end + 4, length), nullptr, false);
    if (message.is_discarded() || !message.is_object() || message.value("jsonrpc", "") != "2.0")
      return "output message that is not JSON-RPC";
    at = end + 4 + length;
  }
  return "";
}

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// `cased` has the lines of `kept` (ended by LF), each with the same bytes
// apart from blanks and the case of ASCII letters: upper case may send a
// line to column 1 (sub becomes SUB), as the flush-left rules read only
// upper case.
bool OnlyLetterCase(const std::string& kept, const std::string& cased) {
  size_t i = 0, j = 0;
  for (;;) {
    while (i < kept.size() && (kept[i] == ' ' || kept[i] == '\t')) ++i;
    while (j < cased.size() && (cased[j] == ' ' || cased[j] == '\t')) ++j;
    if (i == kept.size() || j == cased.size()) return i == kept.size() && j == cased.size();
    const char a = kept[i++], b = cased[j++];
    if (a != b && (!IsAsciiLetter(a) || (a | 0x20) != (b | 0x20))) return false;
  }
}

struct ToolRunOf {
  int status = -1;
  std::string text;     // the file after the run
  std::string errors;
};

ToolRunOf RunToolOn(const std::string& text, const std::vector<std::string>& options) {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  files.Put("f.bas", text);
  ToolHost host{files, streams};
  std::vector<std::string> words = options;
  words.push_back("--");
  words.push_back("f.bas");
  ToolRunOf run;
  run.status = RunTool(host, words);
  run.text = files.Data("f.bas");
  run.errors = streams.error;
  return run;
}

}  // namespace

std::string FuzzFrontDoors(const uint8_t* data, size_t size) {
  if (size == 0) return "";
  // The first byte picks the keyword case and the width, the rest is the program.
  static const char* const kCases[] = {"keep", "upper", "lower", "camel"};
  const std::string keyword_case = kCases[data[0] % 4];
  const std::string width = std::to_string(1 + (data[0] >> 2) % 8);
  const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> options = {"--indent", width, "--keyword-case", keyword_case};

  // The DOS run: never a layout fault (status 3).
  {
    FakeMachine fake;
    fake.files.Put("PROG.BAS", source);
    fake.arguments = "PROG " + width;
    Dos dos(fake.machine());
    const int status = RunProgram(dos);
    if (status == 3) return "the DOS run found a layout fault";
    if (status != 0 && fake.files.Data("PROG.BAS") != source) return "a failed DOS run changed the source";
  }

  // Tool mode in place: no layout fault; a failed file is as it was; the
  // case changes only letters of the text kept as it is; a second run with
  // the same options changes nothing.
  const ToolRunOf kept = RunToolOn(source, {"--indent", width});
  const ToolRunOf cased = RunToolOn(source, options);
  for (const ToolRunOf* run : {&kept, &cased}) {
    if (run->status == 3) return "tool mode found a layout fault: " + run->errors.substr(0, 200);
    if (run->status != 0 && run->text != source) return "a failed tool run changed the file";
  }
  if (kept.status != cased.status) return "the keyword case changed the status";
  if (kept.status != 0) return "";
  if (!OnlyLetterCase(kept.text, cased.text)) return "the keyword case changed more than letter case";
  int markers = 0;
  if (std::string problem = text_kept::CompareTexts(source.substr(0, source.find('\x1a')),
                                                    kept.text.substr(0, kept.text.find('\x1a')), markers);
      !problem.empty())
    return "tool mode: " + problem;
  const ToolRunOf again = RunToolOn(cased.text, options);
  if (again.status != 0 || again.text != cased.text) return "a second tool run changed the text";

  // Standard input gives what the file became.
  {
    MemoryFileSystem files;
    MemoryStdStreams streams;
    streams.input = source;
    ToolHost host{files, streams};
    std::vector<std::string> words = options;
    words.push_back("-");
    if (RunTool(host, words) != 0) return "standard input failed where the file did not";
    if (streams.output != cased.text) return "standard input gave another text than the file";
  }

  // The language server: no layout fault in its answer.
  {
    const auto frame = [](const std::string& body) {
      return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    nlohmann::json open = {{"jsonrpc", "2.0"},
                           {"method", "textDocument/didOpen"},
                           {"params",
                            {{"textDocument",
                              {{"uri", "untitled:f"}, {"languageId", "qb"}, {"version", 1},
                               {"text", source}}}}}};
    MemoryStdStreams streams;
    streams.input =
        frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"initializationOptions":{"zundrel_keyword_case":")" +
              keyword_case + R"("}}})") +
        frame(open.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
        frame(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"untitled:f"},"options":{"tabSize":)" +
              width + R"(}}})") +
        frame(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") + frame(R"({"jsonrpc":"2.0","method":"exit"})");
    RunLanguageServer(streams);
    // The answer to the formatting request, read from its frame: an error
    // that says the layout failed its check. (The edits may hold any text.)
    const std::string& out = streams.output;
    for (size_t at = out.find("\r\n\r\n"); at != std::string::npos; at = out.find("\r\n\r\n", at)) {
      at += 4;
      const size_t next = out.find("Content-Length: ", at);
      const nlohmann::json answer =
          nlohmann::json::parse(out.substr(at, next == std::string::npos ? std::string::npos : next - at), nullptr, false);
      if (answer.is_object() && answer.value("id", 0) == 2 && answer.contains("error") &&
          answer["error"].value("message", "").find("internal error") != std::string::npos)
        return "the language server found a layout fault";
      if (next == std::string::npos) break;
      at = next;
    }
  }
  return "";
}
