#include "lsp/language_server.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/host_error.h"
#include "host/std_streams.h"
#include "indent/layout_messages.h"
#include "lsp/document_layout.h"
#include "lsp/document_text.h"
#include "lsp/indent_width.h"
#include "lsp/message_reader.h"
#include "lsp/position_encoding.h"
#include "lsp/protocol_json.h"
#include "lsp/text_edits.h"
#include "settings/file_settings.h"

namespace {

// The error codes of JSON-RPC and the protocol.
enum ErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// A request answered with an error; thrown by the handlers.
struct ResponseError {
  int code;
  std::string message;
};

constexpr int kDiagnosticError = 1;
constexpr int kDiagnosticWarning = 2;
// The width the diagnostics are found with; where the nesting breaks does
// not depend on it.
constexpr int kDiagnosticWidth = 4;

struct OpenDocument {
  std::string text;
  Json version;
};

class Server {
 public:
  // The editor's line ends are kept: of the project's settings only the
  // width is read.
  Server(StdStreams& streams, ProjectSettings* project)
      : streams_(streams), project_(project, {.line_ends_given = true}) {}

  // Handles one message; false when the server is to end.
  bool Handle(const std::string& body);
  int ExitStatus() const { return shut_down_ ? 0 : 1; }
  bool ShutDown() const { return shut_down_; }

 private:
  void Send(const Json& message);
  void Reply(const Json& id, Json result) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void ReplyError(const Json& id, int code, const std::string& message) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }
  void Note(const std::string& method, const std::string& message) {
    streams_.WriteError("zundrel: " + method + ": " + message + "\n");
  }

  Json Request(const std::string& method, const Json& params);
  void Notification(const std::string& method, const Json& params);

  Json Initialize(const Json& params);
  Json Formatting(const Json& params);
  Json RangeFormatting(const Json& params);
  Json OnTypeFormatting(const Json& params);
  void DidOpen(const Json& params);
  void DidChange(const Json& params);
  void DidClose(const Json& params);

  // The open document a request names, formattable; throws ResponseError.
  const OpenDocument& DocumentFor(const Json& params, std::string& uri);
  int WidthFor(const std::string& uri, const Json& params);
  void PublishDiagnostics(const std::string& uri, const OpenDocument& document);

  StdStreams& streams_;
  FileSettings project_;
  bool initialized_ = false;
  bool shut_down_ = false;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  std::map<std::string, OpenDocument> documents_;
};

void Server::Send(const Json& message) {
  const std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  streams_.WriteOutput("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

bool IsValidId(const Json& id) {
  return id.is_string() || id.is_number_integer() || id.is_number_unsigned() || id.is_null();
}

bool Server::Handle(const std::string& body) {
  const Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    ReplyError(nullptr, kParseError, "Parse error: the message is not JSON");
    return true;
  }
  const bool has_id = message.is_object() && message.contains("id");
  const Json id = has_id && IsValidId(message["id"]) ? message["id"] : Json(nullptr);
  if (!message.is_object() || !message.contains("jsonrpc") || message["jsonrpc"] != "2.0" ||
      (has_id && !IsValidId(message["id"]))) {
    ReplyError(id, kInvalidRequest, "Invalid request: not a JSON-RPC 2.0 message");
    return true;
  }
  const auto method_member = message.find("method");
  if (method_member == message.end()) {
    // A response to a request of ours: the server sends none, so it is
    // dropped.
    if (has_id && (message.contains("result") || message.contains("error"))) return true;
    ReplyError(id, kInvalidRequest, "Invalid request: no method");
    return true;
  }
  if (!method_member->is_string()) {
    if (has_id) ReplyError(id, kInvalidRequest, "Invalid request: the method is not a string");
    return true;
  }
  const std::string method = method_member->get<std::string>();
  static const Json kNoParams = Json::object();
  const auto params_member = message.find("params");
  const Json& params = params_member == message.end() ? kNoParams : *params_member;

  if (!has_id) {
    if (method == "exit") return false;
    try {
      Notification(method, params);
    } catch (const ParamsError& error) {
      Note(method, error.message);
    } catch (const ResponseError& error) {
      Note(method, error.message);
    } catch (const Json::exception& error) {
      Note(method, error.what());
    }
    return true;
  }
  try {
    Reply(id, Request(method, params));
  } catch (const ResponseError& error) {
    ReplyError(id, error.code, error.message);
  } catch (const ParamsError& error) {
    ReplyError(id, kInvalidParams, "Invalid params: " + error.message);
  } catch (const Json::exception& error) {
    ReplyError(id, kInternalError, std::string("Internal error: ") + error.what());
  }
  return true;
}

Json Server::Request(const std::string& method, const Json& params) {
  if (!initialized_ && method != "initialize")
    throw ResponseError{kServerNotInitialized, "the server is not initialized"};
  if (shut_down_) throw ResponseError{kInvalidRequest, "the server is shut down"};
  if (method == "initialize") return Initialize(params);
  if (method == "shutdown") {
    shut_down_ = true;
    return nullptr;
  }
  if (method == "textDocument/formatting") return Formatting(params);
  if (method == "textDocument/rangeFormatting") return RangeFormatting(params);
  if (method == "textDocument/onTypeFormatting") return OnTypeFormatting(params);
  throw ResponseError{kMethodNotFound, "Method not found: " + method};
}

void Server::Notification(const std::string& method, const Json& params) {
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") return DidOpen(params);
  if (method == "textDocument/didChange") return DidChange(params);
  if (method == "textDocument/didClose") return DidClose(params);
  // initialized, $/cancelRequest, didSave and whatever else: nothing to do.
}

Json Server::Initialize(const Json& params) {
  if (initialized_) throw ResponseError{kInvalidRequest, "initialize was already received"};
  if (!params.is_object()) throw ParamsError{"the parameters are not an object"};
  encoding_ = PositionEncoding::kUtf16;
  const auto capabilities = params.find("capabilities");
  if (capabilities != params.end() && capabilities->is_object()) {
    const auto general = capabilities->find("general");
    if (general != capabilities->end() && general->is_object()) {
      const auto offered = general->find("positionEncodings");
      if (offered != general->end() && offered->is_array())
        for (const Json& name : *offered)
          if (name == "utf-8") encoding_ = PositionEncoding::kUtf8;
    }
  }
  initialized_ = true;
  return {
      {"capabilities",
       {{"positionEncoding", EncodingName(encoding_)},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"documentFormattingProvider", true},
        {"documentRangeFormattingProvider", true},
        {"documentOnTypeFormattingProvider", {{"firstTriggerCharacter", "\n"}}}}},
      {"serverInfo", {{"name", "zundrel"}, {"version", ZUNDREL_VERSION}}},
  };
}

const OpenDocument& Server::DocumentFor(const Json& params, std::string& uri) {
  uri = StringMember(ObjectMember(params, "textDocument"), "uri");
  const auto found = documents_.find(uri);
  if (found == documents_.end())
    throw ResponseError{kInvalidParams, "the document is not open: " + uri};
  if (found->second.text.find('\0') != std::string::npos)
    throw ResponseError{kRequestFailed, "not a text file (NUL bytes); left as it was"};
  return found->second;
}

int Server::WidthFor(const std::string& uri, const Json& params) {
  const Json& options = ObjectMember(params, "options");
  std::vector<std::string> messages;
  const std::variant<int, std::string> width =
      IndentWidthFor(&project_, uri, IntegerMember(options, "tabSize"), messages);
  for (const std::string& message : messages) streams_.WriteError(message + "\n");
  if (const std::string* message = std::get_if<std::string>(&width))
    throw ResponseError{kInvalidParams, "Invalid params: " + *message};
  return std::get<int>(width);
}

// The failure of a layout as an error response, for a line among those
// formatted.
void FailIfBefore(const DocumentLayout& layout, size_t last) {
  if (layout.failure && layout.failure->line <= last)
    throw ResponseError{kRequestFailed, "line " + std::to_string(layout.failure->line + 1) + ": " +
                                            layout.failure->message + "; left as it was"};
}

Json EditsJson(const std::vector<TextEdit>& edits) {
  Json list = Json::array();
  for (const TextEdit& edit : edits) list.push_back(EditJson(edit));
  return list;
}

Json Server::Formatting(const Json& params) {
  std::string uri;
  const OpenDocument& document = DocumentFor(params, uri);
  const int width = WidthFor(uri, params);
  const std::vector<std::string_view> lines = ProgramLines(document.text);
  const DocumentLayout layout = LayOutDocument(lines, width);
  if (lines.empty()) return Json::array();
  FailIfBefore(layout, lines.size() - 1);
  return EditsJson(LineEdits(document.text, layout.lines, 0, lines.size() - 1, encoding_));
}

Json Server::RangeFormatting(const Json& params) {
  std::string uri;
  const OpenDocument& document = DocumentFor(params, uri);
  const int width = WidthFor(uri, params);
  auto [from, to] = RangeMember(params, "range");
  if (to.line < from.line) std::swap(from, to);
  // A range that ends at the start of a line does not take that line in.
  size_t last = to.line;
  if (to.character == 0 && to.line > from.line) --last;
  const std::vector<std::string_view> lines = ProgramLines(document.text);
  if (from.line >= lines.size()) return Json::array();
  if (last >= lines.size()) last = lines.size() - 1;
  const DocumentLayout layout = LayOutDocument(lines, width);
  FailIfBefore(layout, last);
  return EditsJson(LineEdits(document.text, layout.lines, from.line, last, encoding_));
}

Json Server::OnTypeFormatting(const Json& params) {
  std::string uri;
  const OpenDocument& document = DocumentFor(params, uri);
  const int width = WidthFor(uri, params);
  const TextPosition at = PositionMember(params, "position");
  if (StringMember(params, "ch") != "\n" || at.line == 0) return Json::array();
  const std::vector<std::string_view> all = ProgramLines(document.text);
  const size_t ended = at.line - 1;  // the line Enter ended
  if (ended >= all.size()) return Json::array();
  // The lines up to the one ended, laid out as the whole document is; the
  // level after them is where the new line stands.
  const std::vector<std::string_view> above(all.begin(), all.begin() + static_cast<long>(ended) + 1);
  const DocumentLayout layout = LayOutDocument(above, width, false);
  FailIfBefore(layout, ended);
  std::vector<TextEdit> edits = LineEdits(document.text, layout.lines, ended, ended, encoding_);

  const std::vector<LineSpan> spans = SplitLines(document.text);
  // Not past the program's end: from a Ctrl-Z on, nothing is touched.
  if (at.line < spans.size() && document.text.find('\x1a') >= spans[at.line].end) {
    const LineSpan& span = spans[at.line];
    const std::string_view line = std::string_view(document.text).substr(span.begin, span.end - span.begin);
    size_t typed = 0;
    while (typed < line.size() && (line[typed] == ' ' || line[typed] == '\t')) ++typed;
    // The blanks of a plain statement at that level: one level in.
    const long blanks = static_cast<long>(width) * (layout.level + 1);
    if (blanks <= 32767 && (typed != static_cast<size_t>(blanks) ||
                            line.substr(0, typed).find('\t') != std::string_view::npos))
      edits.push_back({{at.line, 0}, {at.line, typed}, std::string(static_cast<size_t>(blanks), ' ')});
  }
  return EditsJson(edits);
}

void Server::DidOpen(const Json& params) {
  const Json& item = ObjectMember(params, "textDocument");
  const std::string uri = StringMember(item, "uri");
  OpenDocument document{StringMember(item, "text"), MemberOf(item, "version")};
  const OpenDocument& opened = documents_[uri] = std::move(document);
  PublishDiagnostics(uri, opened);
}

void Server::DidChange(const Json& params) {
  const Json& item = ObjectMember(params, "textDocument");
  const std::string uri = StringMember(item, "uri");
  const Json& changes = MemberOf(params, "contentChanges");
  if (!changes.is_array()) throw ParamsError{"\"contentChanges\" is not an array"};
  // Every change is read before any is made, so that a bad one leaves the
  // document as it was.
  struct Change {
    std::optional<std::pair<TextPosition, TextPosition>> range;
    std::string text;
  };
  std::vector<Change> read;
  for (const Json& change : changes) {
    Change one;
    one.text = StringMember(change, "text");
    if (change.contains("range")) one.range = RangeMember(change, "range");
    read.push_back(std::move(one));
  }
  const auto found = documents_.find(uri);
  if (found == documents_.end()) throw ParamsError{"the document is not open: " + uri};
  OpenDocument& document = found->second;
  for (const Change& change : read) {
    if (change.range)
      ReplaceRange(document.text, change.range->first, change.range->second, change.text, encoding_);
    else
      document.text = change.text;
  }
  if (item.contains("version")) document.version = item["version"];
  PublishDiagnostics(uri, document);
}

void Server::DidClose(const Json& params) {
  const std::string uri = StringMember(ObjectMember(params, "textDocument"), "uri");
  if (documents_.erase(uri) == 0) throw ParamsError{"the document is not open: " + uri};
  Send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
}

Json LineDiagnostic(std::string_view text, const std::vector<LineSpan>& spans, size_t line,
                    int severity, const std::string& message, PositionEncoding encoding) {
  const size_t units =
      line < spans.size() ? UnitsIn(text.substr(spans[line].begin, spans[line].end - spans[line].begin), encoding) : 0;
  return {{"range", RangeJson({line, 0}, {line, units})},
          {"severity", severity},
          {"source", "zundrel"},
          {"message", message}};
}

void Server::PublishDiagnostics(const std::string& uri, const OpenDocument& document) {
  Json diagnostics = Json::array();
  const std::vector<LineSpan> spans = SplitLines(document.text);
  const size_t nul = document.text.find('\0');
  if (nul != std::string::npos) {
    size_t line = 0;
    while (line + 1 < spans.size() && spans[line].next <= nul) ++line;
    diagnostics.push_back(LineDiagnostic(document.text, spans, line, kDiagnosticError,
                                         "not a text file (NUL bytes); formatting leaves it as it is",
                                         encoding_));
  } else {
    const DocumentLayout layout = LayOutDocument(ProgramLines(document.text), kDiagnosticWidth);
    for (const NestingBreak& at : layout.breaks)
      diagnostics.push_back(LineDiagnostic(document.text, spans, at.line, kDiagnosticWarning,
                                           NestingMessage(at), encoding_));
    if (layout.failure)
      diagnostics.push_back(LineDiagnostic(document.text, spans, layout.failure->line,
                                           kDiagnosticError, layout.failure->message, encoding_));
  }
  Json params = {{"uri", uri}, {"diagnostics", std::move(diagnostics)}};
  if (document.version.is_number_integer()) params["version"] = document.version;
  Send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}});
}

}  // namespace

int RunLanguageServer(StdStreams& streams, ProjectSettings* project) {
  Server server(streams, project);
  MessageReader reader([&streams](char* buffer, size_t size) { return streams.ReadInput(buffer, size); });
  try {
    for (;;) {
      const std::optional<std::string> body = reader.Next();
      if (!body) {
        if (!server.ShutDown())
          streams.WriteError("zundrel: the input ended without shutdown and exit\n");
        return server.ExitStatus();
      }
      if (!server.Handle(*body)) return server.ExitStatus();
    }
  } catch (const FramingError& error) {
    streams.WriteError("zundrel: " + error.message + "\n");
  } catch (const HostError& error) {
    streams.WriteError(std::string("zundrel: standard input or output: ") + ReasonOf(error) + "\n");
  }
  return 1;
}
