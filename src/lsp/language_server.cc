#include "lsp/language_server.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "host/host_error.h"
#include "host/std_streams.h"
#include "indent/layout_messages.h"
#include "lsp/client_settings.h"
#include "lsp/document_layout.h"
#include "lsp/document_lines.h"
#include "lsp/document_path.h"
#include "lsp/include_files.h"
#include "lsp/indent_width.h"
#include "lsp/json_moving_parse.h"
#include "lsp/json_text.h"
#include "lsp/message_reader.h"
#include "lsp/position_encoding.h"
#include "lsp/program_index.h"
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
  kRequestCancelled = -32800,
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
// Bytes read ahead of the message being handled, at most.
constexpr size_t kReadAhead = size_t{64} << 20;
// Lines laid out between two looks for a cancellation.
constexpr size_t kLinesBetweenLooks = 16384;
// A whole format is laid out in parts of at least this many lines, on at
// most this many threads.
constexpr size_t kLeastPartLines = 16384;
constexpr int kMostFormatThreads = 4;

struct OpenDocument {
  DocumentLines lines;
  Json version;
  // Where each program line starts, as far as it is known.
  KeptLineStarts starts;
};

// What a request is answered with: JSON text, or edits, written in pieces
// as they are sent.
struct Answer {
  std::string json;
  std::optional<LineEdits> edits;
};

// A message as it was read: its JSON, or nothing when it is no JSON.
struct Incoming {
  Json message;
  bool parsed = true;
};

// The key of a request id, a number or a string.
std::string IdKey(const Json& id) { return id.dump(); }

bool IsValidId(const Json& id) {
  return id.is_string() || id.is_number_integer() || id.is_number_unsigned() || id.is_null();
}

class Server {
 public:
  // The editor's line ends are kept: of the project's settings only the
  // width is read.
  Server(StdStreams& streams, ProjectSettings* project, FileSystem* files, const ThreadStarter& start_thread,
         int cores)
      : streams_(streams),
        files_(files),
        start_thread_(start_thread),
        cores_(cores),
        project_(project, {.line_ends_given = true}),
        reader_([&streams](char* buffer, size_t size) { return streams.ReadInput(buffer, size); }) {}

  // Runs until exit or the end of the input; the exit status.
  int Run();

 private:
  // A request the editor has cancelled, met while it is handled.
  struct Cancelled {};

  // Takes in every whole message already sent, without waiting for more.
  void ReadWaiting();
  void Enqueue(std::string body);
  // Handles one message; false when the server is to end.
  bool Handle(const Incoming& incoming);
  // Whether the editor has cancelled request `id` (looking at what has
  // been sent meanwhile); throws Cancelled when it has.
  void ThrowIfCancelled(const Json& id);

  void SendBody(const std::string& body);
  void Send(const Json& message) { SendBody(message.dump(-1, ' ', false, Json::error_handler_t::replace)); }
  void ReplyRaw(const Json& id, const Answer& answer);
  void ReplyError(const Json& id, int code, const std::string& message);
  void Note(const std::string& method, const std::string& message) {
    streams_.WriteError("zundrel: " + method + ": " + message + "\n");
  }

  Answer Request(const std::string& method, const Json& params, const Json& id);
  void Notification(const std::string& method, const Json& params);

  Json Initialize(const Json& params);
  Answer Formatting(const Json& params, const Json& id);
  Answer RangeFormatting(const Json& params, const Json& id);
  std::string OnTypeFormatting(const Json& params);
  void DidOpen(const Json& params);
  void DidChange(const Json& params);
  void DidClose(const Json& params);
  void DidChangeConfiguration(const Json& params);
  std::string Definition(const Json& params);
  std::string References(const Json& params);
  std::string DocumentSymbols(const Json& params);
  std::string FoldingRanges(const Json& params);

  // The files of the program a document is part of: it first, then each
  // file its $INCLUDEs pull in (and theirs), each once.
  struct ProgramFile {
    std::string uri;
    const DocumentLines* lines;
  };
  struct Program {
    std::vector<ProgramFile> files;
    std::deque<DocumentLines> read;  // the files read from disk
  };
  void AddFile(Program& program, const std::string& uri, const DocumentLines& lines, std::set<std::string>& seen,
               int depth);
  Program ProgramOf(const std::string& uri, const DocumentLines& lines);
  // The open document whose file is at `path`.
  const DocumentLines* OpenAt(const std::string& path) const;
  void AppendIncludeDiagnostics(std::string& body, bool& first, const std::string& uri, const DocumentLines& lines);

  // The open document a request names, formattable; throws ResponseError.
  OpenDocument& DocumentFor(const Json& params, std::string& uri);
  KeptLineStarts& StartsOf(OpenDocument& document);
  // The first line of each part a whole format of the document is laid out
  // in, then its line count.
  std::vector<size_t> PartsOf(OpenDocument& document);
  int WidthFor(const std::string& uri, const Json& params);
  KeywordCase KeywordCaseOf(const std::string& uri);
  void PublishDiagnostics(const std::string& uri, const OpenDocument& document);
  void PublishChanged();

  StdStreams& streams_;
  FileSystem* files_;
  ThreadStarter start_thread_;
  int cores_;
  FileSettings project_;
  MessageReader reader_;
  bool initialized_ = false;
  bool shut_down_ = false;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  ClientSettings client_;
  std::map<std::string, OpenDocument> documents_;

  // What has been read and not yet handled, in order.
  std::deque<Incoming> queue_;
  bool input_ended_ = false;
  std::optional<FramingError> broken_;  // met after the messages queued
  std::set<std::string> unanswered_;    // requests read and not answered
  std::set<std::string> cancelled_;     // of those, the ones cancelled
  // Documents changed since their diagnostics were last published.
  std::set<std::string> changed_;
};

int Server::Run() {
  // A whole format's answer is larger than the document.
  streams_.ExpectLargeOutput();
  try {
    for (;;) {
      if (queue_.empty()) {
        if (broken_) throw *broken_;
        std::optional<std::string> body = reader_.Next();
        if (!body) {
          if (!shut_down_) streams_.WriteError("zundrel: the input ended without shutdown and exit\n");
          return shut_down_ ? 0 : 1;
        }
        Enqueue(std::move(*body));
      }
      // Changes already waiting are applied together before the next
      // layout, and their diagnostics are published once.
      ReadWaiting();
      while (!queue_.empty()) {
        Incoming incoming = std::move(queue_.front());
        queue_.pop_front();
        if (!Handle(incoming)) return shut_down_ ? 0 : 1;
      }
      PublishChanged();
    }
  } catch (const FramingError& error) {
    streams_.WriteError("zundrel: " + error.message + "\n");
  } catch (const HostError& error) {
    streams_.WriteError(std::string("zundrel: standard input or output: ") + ReasonOf(error) + "\n");
  }
  return 1;
}

void Server::ReadWaiting() {
  if (broken_) return;
  try {
    for (;;) {
      while (std::optional<std::string> body = reader_.NextIfRead()) Enqueue(std::move(*body));
      if (input_ended_ || reader_.Unread() > kReadAhead || !streams_.InputWaiting()) return;
      if (!reader_.ReadMore()) input_ended_ = true;
    }
  } catch (const FramingError& error) {
    broken_ = error;
  }
}

void Server::Enqueue(std::string body) {
  Incoming incoming;
  incoming.message = ParseMovingStrings(std::move(body));
  incoming.parsed = !incoming.message.is_discarded();
  const Json& message = incoming.message;
  if (incoming.parsed && message.is_object()) {
    const auto method = message.find("method");
    const auto id = message.find("id");
    if (method != message.end() && method->is_string()) {
      if (id != message.end() && IsValidId(*id)) {
        unanswered_.insert(IdKey(*id));
      } else if (id == message.end() && *method == "$/cancelRequest") {
        // A cancellation counts for a request not yet answered only.
        const auto params = message.find("params");
        if (params != message.end() && params->is_object() && params->contains("id")) {
          const std::string key = IdKey((*params)["id"]);
          if (unanswered_.count(key)) cancelled_.insert(key);
        }
      }
    }
  }
  queue_.push_back(std::move(incoming));
}

void Server::ThrowIfCancelled(const Json& id) {
  ReadWaiting();
  if (cancelled_.count(IdKey(id))) throw Cancelled{};
}

void Server::SendBody(const std::string& body) {
  streams_.WriteOutput("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  streams_.WriteOutput(body);
}

void Server::ReplyRaw(const Json& id, const Answer& answer) {
  unanswered_.erase(IdKey(id));
  cancelled_.erase(IdKey(id));
  // In pieces, so that a large result is neither copied nor held whole.
  const std::string head =
      "{\"jsonrpc\":\"2.0\",\"id\":" + id.dump(-1, ' ', false, Json::error_handler_t::replace) + ",\"result\":";
  const size_t size = answer.edits ? answer.edits->JsonSize() : answer.json.size();
  streams_.WriteOutput("Content-Length: " + std::to_string(head.size() + size + 1) + "\r\n\r\n" + head);
  if (answer.edits)
    answer.edits->WriteJson([&](std::string_view piece) { streams_.WriteOutput(piece); });
  else
    streams_.WriteOutput(answer.json);
  streams_.WriteOutput("}");
}

void Server::ReplyError(const Json& id, int code, const std::string& message) {
  if (!id.is_null()) {
    unanswered_.erase(IdKey(id));
    cancelled_.erase(IdKey(id));
  }
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

bool Server::Handle(const Incoming& incoming) {
  if (!incoming.parsed) {
    ReplyError(nullptr, kParseError, "Parse error: the message is not JSON");
    return true;
  }
  const Json& message = incoming.message;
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

  // What is published before the end is published for every change.
  if (method == "shutdown" || method == "exit") PublishChanged();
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
    if (cancelled_.count(IdKey(id))) throw Cancelled{};
    Answer result = Request(method, params, id);
    // Cancelled while it was worked on: the answer is not wanted.
    if (method != "initialize" && method != "shutdown") ThrowIfCancelled(id);
    ReplyRaw(id, result);
  } catch (const Cancelled&) {
    ReplyError(id, kRequestCancelled, "the request was cancelled");
  } catch (const ResponseError& error) {
    ReplyError(id, error.code, error.message);
  } catch (const ParamsError& error) {
    ReplyError(id, kInvalidParams, "Invalid params: " + error.message);
  } catch (const Json::exception& error) {
    ReplyError(id, kInternalError, std::string("Internal error: ") + error.what());
  }
  return true;
}

Answer Server::Request(const std::string& method, const Json& params, const Json& id) {
  if (!initialized_ && method != "initialize")
    throw ResponseError{kServerNotInitialized, "the server is not initialized"};
  if (shut_down_) throw ResponseError{kInvalidRequest, "the server is shut down"};
  if (method == "initialize") return {Initialize(params).dump(-1, ' ', false, Json::error_handler_t::replace), {}};
  if (method == "shutdown") {
    shut_down_ = true;
    return {"null", {}};
  }
  if (method == "textDocument/formatting") return Formatting(params, id);
  if (method == "textDocument/rangeFormatting") return RangeFormatting(params, id);
  if (method == "textDocument/onTypeFormatting") return {OnTypeFormatting(params), {}};
  if (method == "textDocument/definition") return {Definition(params), {}};
  if (method == "textDocument/references") return {References(params), {}};
  if (method == "textDocument/documentSymbol") return {DocumentSymbols(params), {}};
  if (method == "textDocument/foldingRange") return {FoldingRanges(params), {}};
  throw ResponseError{kMethodNotFound, "Method not found: " + method};
}

void Server::Notification(const std::string& method, const Json& params) {
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") return DidOpen(params);
  if (method == "textDocument/didChange") return DidChange(params);
  if (method == "textDocument/didClose") return DidClose(params);
  if (method == "workspace/didChangeConfiguration") return DidChangeConfiguration(params);
  // initialized, $/cancelRequest (taken as it is read), didSave and
  // whatever else: nothing to do.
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
  const auto options = params.find("initializationOptions");
  if (options != params.end()) {
    std::vector<std::string> problems;
    client_ = ReadClientSettings(*options, problems);
    for (const std::string& problem : problems) Note("initializationOptions", problem);
  }
  initialized_ = true;
  return {
      {"capabilities",
       {{"positionEncoding", EncodingName(encoding_)},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"documentFormattingProvider", true},
        {"documentRangeFormattingProvider", true},
        {"documentOnTypeFormattingProvider", {{"firstTriggerCharacter", "\n"}}},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"foldingRangeProvider", true}}},
      {"serverInfo", {{"name", "zundrel"}, {"version", ZUNDREL_VERSION}}},
  };
}

void Server::DidChangeConfiguration(const Json& params) {
  std::vector<std::string> problems;
  // The settings sent replace those before: a setting left out is unset.
  client_ = ReadClientSettings(MemberOf(params, "settings"), problems);
  for (const std::string& problem : problems) Note("workspace/didChangeConfiguration", problem);
}

OpenDocument& Server::DocumentFor(const Json& params, std::string& uri) {
  uri = StringMember(ObjectMember(params, "textDocument"), "uri");
  const auto found = documents_.find(uri);
  if (found == documents_.end())
    throw ResponseError{kInvalidParams, "the document is not open: " + uri};
  if (found->second.lines.FirstNul() != std::string::npos)
    throw ResponseError{kRequestFailed, "not a text file (NUL bytes); left as it was"};
  return found->second;
}

KeptLineStarts& Server::StartsOf(OpenDocument& document) {
  return document.starts;
}

int Server::WidthFor(const std::string& uri, const Json& params) {
  const Json& options = ObjectMember(params, "options");
  std::vector<std::string> messages;
  const std::variant<int, std::string> width =
      IndentWidthFor(&project_, uri, client_.indent_width, IntegerMember(options, "tabSize"), messages);
  for (const std::string& message : messages) streams_.WriteError(message + "\n");
  if (const std::string* message = std::get_if<std::string>(&width))
    throw ResponseError{kInvalidParams, "Invalid params: " + *message};
  return std::get<int>(width);
}

KeywordCase Server::KeywordCaseOf(const std::string& uri) {
  std::vector<std::string> messages;
  const KeywordCase keyword_case = KeywordCaseFor(&project_, uri, client_.keyword_case, messages);
  for (const std::string& message : messages) streams_.WriteError(message + "\n");
  return keyword_case;
}

// Whether the editor wants a final line end: FormattingOptions'
// insertFinalNewline, true unless it says false.
bool WantsFinalLineEnd(const Json& params) {
  const Json& options = ObjectMember(params, "options");
  const auto found = options.find("insertFinalNewline");
  return found == options.end() || !found->is_boolean() || found->get<bool>();
}

void FailOn(const std::optional<LayoutFailure>& failure) {
  if (failure)
    throw ResponseError{kRequestFailed,
                        "line " + std::to_string(failure->line + 1) + ": " + failure->message + "; left as it was"};
}

void FailOn(const LayoutResult& layout) { FailOn(layout.failure); }

std::vector<size_t> Server::PartsOf(OpenDocument& document) {
  const DocumentLines& lines = document.lines;
  const size_t count = lines.ProgramLineCount();
  std::vector<size_t> begins = {0};
  const size_t parts =
      start_thread_ ? std::min<size_t>(static_cast<size_t>(std::clamp(cores_, 1, kMostFormatThreads)),
                                       count / kLeastPartLines)
                    : 1;
  // Each part starts at a line at level 0, where a layout gives the lines
  // after it as the whole document's does: the nearest before an even
  // share of the lines.
  KeptLineStarts& starts = StartsOf(document);
  for (size_t k = 1; k < parts; ++k) {
    const size_t line = starts.NearestLevelZeroLine(lines, count / parts * k);
    if (line >= begins.back() + kLeastPartLines) begins.push_back(line);
  }
  begins.push_back(count);
  return begins;
}

Answer Server::Formatting(const Json& params, const Json& id) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const int width = WidthFor(uri, params);
  const KeywordCase keyword_case = KeywordCaseOf(uri);
  const bool final_line_end = WantsFinalLineEnd(params);
  const DocumentLines& lines = document.lines;
  const size_t count = lines.ProgramLineCount();
  const std::vector<size_t> begins = PartsOf(document);
  const KeptLineStarts& starts = document.starts;
  const size_t parts = begins.size() - 1;
  // The parts after the first on threads of their own, each with its own
  // edits; the first on this thread, which looks for a cancellation as it
  // goes; then the edits put together in order.
  std::deque<LineEdits> edits;
  for (size_t k = 0; k < parts; ++k) edits.emplace_back(lines, encoding_, final_line_end);
  std::vector<std::optional<LayoutFailure>> failures(parts);
  std::vector<std::exception_ptr> errors(parts);
  size_t done = 0;
  const auto lay_out = [&](size_t k, bool looks) {
    failures[k] = LayOutDocumentLines(
                      lines, begins[k], begins[k + 1], k == 0 ? LayoutState{} : starts.At(begins[k]), width,
                      begins[k + 1] == count,
                      [&](size_t line, std::string_view text) {
                        edits[k].Line(line, text);
                        if (looks && ++done % kLinesBetweenLooks == 0) ThrowIfCancelled(id);
                      },
                      keyword_case)
                      .failure;
  };
  std::vector<std::thread> threads;
  threads.reserve(parts);
  std::vector<size_t> here = {0};  // the parts laid out on this thread
  // Joined however this function is left: the threads use its variables.
  struct Joiner {
    std::vector<std::thread>& threads;
    ~Joiner() {
      for (std::thread& thread : threads) thread.join();
    }
  } joiner{threads};
  for (size_t k = 1; k < parts; ++k) {
    try {
      threads.push_back(start_thread_([&lay_out, &errors, k] {
        try {
          lay_out(k, false);
        } catch (...) {
          errors[k] = std::current_exception();
        }
      }));
    } catch (const std::system_error&) {
      here.push_back(k);  // no thread to be had
    }
  }
  for (size_t k : here) lay_out(k, true);
  for (std::thread& thread : threads) thread.join();
  threads.clear();
  for (size_t k = 0; k < parts; ++k) {
    if (errors[k]) std::rethrow_exception(errors[k]);
    // The first line that cannot be laid out, as the whole layout meets it.
    FailOn(failures[k]);
  }
  Answer answer;
  LineEdits& all = answer.edits.emplace(std::move(edits.front()));
  for (size_t k = 1; k < parts; ++k) all.Append(std::move(edits[k]));
  return answer;
}

Answer Server::RangeFormatting(const Json& params, const Json& id) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const int width = WidthFor(uri, params);
  auto [from, to] = RangeMember(params, "range");
  if (to.line < from.line) std::swap(from, to);
  // A range that ends at the start of a line does not take that line in.
  size_t last = to.line;
  if (to.character == 0 && to.line > from.line) --last;
  const DocumentLines& lines = document.lines;
  const size_t count = lines.ProgramLineCount();
  if (from.line >= count) return {"[]", {}};
  if (last >= count) last = count - 1;
  // Laid out from the nearest line at level 0 before the range: the lines
  // after it stand as in the whole document's layout.
  KeptLineStarts& starts = StartsOf(document);
  const size_t begin = starts.NearestLevelZeroLine(lines, from.line);
  Answer answer;
  LineEdits& edits = answer.edits.emplace(lines, encoding_, WantsFinalLineEnd(params));
  size_t done = 0;
  const size_t first = from.line;
  const LayoutResult layout = LayOutDocumentLines(
      lines, begin, last + 1, starts.At(begin), width, last + 1 == count,
      [&](size_t line, std::string_view text) {
        if (line >= first) edits.Line(line, text);
        if (++done % kLinesBetweenLooks == 0) ThrowIfCancelled(id);
      },
      KeywordCaseOf(uri));
  FailOn(layout);
  return answer;
}

bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// The edit that gives `line` (of `text`) `blanks` leading blanks in place
// of the blanks and tabs it starts with; none when it has them already.
void AppendIndentEdit(std::string& out, size_t& edits, size_t line, std::string_view text, long blanks,
                      PositionEncoding encoding) {
  size_t typed = 0;
  while (typed < text.size() && (text[typed] == ' ' || text[typed] == '\t')) ++typed;
  if (blanks > 32767) return;
  if (typed == static_cast<size_t>(blanks) && text.substr(0, typed).find('\t') == std::string_view::npos) return;
  if (edits++ > 0) out += ',';
  AppendEdit(out, {line, 0}, {line, UnitsIn(text.substr(0, typed), encoding)},
             std::string(static_cast<size_t>(blanks), ' '));
}

// Enter at `position`: the line it ended and the line after, on which the
// cursor stands. The ended line is laid out as the whole document lays it
// out; the line after, when Enter carried text onto it, is laid out as
// what it is (a closer under its opener, a label at column 1), and the new
// empty line (the one after, or the ended one when text was carried) gets
// the blanks of a statement of its block. Nothing from a Ctrl-Z on.
std::string Server::OnTypeFormatting(const Json& params) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const int width = WidthFor(uri, params);
  const TextPosition at = PositionMember(params, "position");
  if (StringMember(params, "ch") != "\n" || at.line == 0) return "[]";
  const DocumentLines& lines = document.lines;
  const size_t count = lines.ProgramLineCount();
  const size_t ended = at.line - 1;
  if (ended >= count) return "[]";
  const bool carried = at.line < count && !IsBlankText(lines.ProgramLine(at.line));
  KeptLineStarts& starts = StartsOf(document);
  const size_t begin = starts.NearestLevelZeroLine(lines, ended);

  std::string ended_text, carried_text;
  const LayoutResult above = LayOutDocumentLines(lines, begin, ended + 1, starts.At(begin), width, false,
                                                 [&](size_t line, std::string_view text) {
                                                   if (line == ended) ended_text = text;
                                                 },
                                                 KeywordCaseOf(uri));
  FailOn(above);
  LayoutResult below;
  if (carried) {
    below = LayOutDocumentLines(lines, at.line, at.line + 1, above.after, width, false,
                                [&](size_t, std::string_view text) { carried_text = text; }, KeywordCaseOf(uri),
                                &above.structure);
    FailOn(below);
  }
  const long statement_blanks = static_cast<long>(width) * (above.after.level + 1);

  std::string out = "[";
  size_t edits = 0;
  const std::string_view ended_line = lines.ProgramLine(ended);
  if (carried && IsBlankText(ended_line)) {
    if (!above.after.in_region) AppendIndentEdit(out, edits, ended, ended_line, statement_blanks, encoding_);
  } else if (ended_line != ended_text) {
    ++edits;
    AppendEdit(out, {ended, 0}, {ended, UnitsIn(ended_line, encoding_)}, ended_text);
  }
  if (carried) {
    const std::string_view carried_line = lines.ProgramLine(at.line);
    if (carried_line != carried_text) {
      if (edits++ > 0) out += ',';
      AppendEdit(out, {at.line, 0}, {at.line, UnitsIn(carried_line, encoding_)}, carried_text);
    }
  } else if (at.line < lines.LineCount() && lines.EndMark() >= lines.LineEnd(at.line) &&
             !above.after.in_region) {
    // The new line, not past the program's end.
    AppendIndentEdit(out, edits, at.line, lines.Line(at.line), statement_blanks, encoding_);
  }
  out += ']';
  return out;
}

const DocumentLines* Server::OpenAt(const std::string& path) const {
  for (const auto& [uri, document] : documents_) {
    const std::optional<std::string> open_path = FilePathOfUri(uri);
    if (open_path && *open_path == path) return &document.lines;
  }
  return nullptr;
}

// Include chains deeper than this are not followed, and no more files than
// this are read for one request.
constexpr int kDeepestInclude = 16;
constexpr size_t kMostFiles = 256;

void Server::AddFile(Program& program, const std::string& uri, const DocumentLines& lines,
                     std::set<std::string>& seen, int depth) {
  program.files.push_back({uri, &lines});
  const std::optional<std::string> path = FilePathOfUri(uri);
  if (!files_ || !path || depth >= kDeepestInclude) return;
  for (const IncludeLine& include : IncludesOf(lines)) {
    if (program.files.size() >= kMostFiles) return;
    const std::string target = IncludePath(*files_, *path, include.name);
    // Each file once: a file that includes itself, or one met before, is
    // not read again.
    if (!seen.insert(target).second) continue;
    if (const DocumentLines* open = OpenAt(target)) {
      AddFile(program, UriOfPath(target), *open, seen, depth + 1);
      continue;
    }
    IncludedFile file = ReadInclude(*files_, target);
    if (file.state != IncludedFile::kRead) continue;
    program.read.emplace_back(std::move(file.text));
    AddFile(program, UriOfPath(target), program.read.back(), seen, depth + 1);
  }
}

Server::Program Server::ProgramOf(const std::string& uri, const DocumentLines& lines) {
  Program program;
  std::set<std::string> seen;
  if (const std::optional<std::string> path = FilePathOfUri(uri)) seen.insert(*path);
  AddFile(program, uri, lines, seen, 0);
  return program;
}

void AppendLocation(std::string& out, const std::string& uri, const DocumentLines& lines, size_t line, size_t begin,
                    size_t end, PositionEncoding encoding) {
  const std::string_view text = lines.ProgramLine(line);
  out += "{\"uri\":";
  AppendJsonString(out, uri);
  out += ",\"range\":";
  AppendRange(out, {line, UnitsIn(text.substr(0, begin), encoding)}, {line, UnitsIn(text.substr(0, end), encoding)});
  out += '}';
}

bool IsDefinition(NameKind kind) {
  return kind == NameKind::kLabel || kind == NameKind::kSub || kind == NameKind::kFunction || kind == NameKind::kType;
}

// What the cursor is on: a name of the line's code, or the file an
// $INCLUDE line names.
struct Target {
  bool found = false;
  NameOnLine name;
  bool include = false;
  std::string file;
};

Target TargetAt(const DocumentLines& lines, TextPosition at, PositionEncoding encoding) {
  Target target;
  if (at.line >= lines.ProgramLineCount()) return target;
  const std::string_view text = lines.ProgramLine(at.line);
  const size_t offset = ByteOffsetAt(text, at.character, encoding);
  for (const NameOnLine& name : NamesAt(lines, at.line))
    if (name.begin <= offset && offset <= name.end && name.kind != NameKind::kField) {
      target.found = true;
      target.name = name;
      return target;
    }
  const TextSpan comment = CommentSpan(lines, at.line);
  if (comment.begin != comment.end && offset >= comment.begin && offset <= comment.end) {
    IncludeName include;
    if (IncludeOf(text.substr(comment.begin, comment.end - comment.begin), include)) {
      target.include = true;
      target.file = include.file;
    }
  }
  return target;
}

std::string Server::Definition(const Json& params) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const Target target = TargetAt(document.lines, PositionMember(params, "position"), encoding_);
  if (target.include) {
    const std::optional<std::string> path = FilePathOfUri(uri);
    if (!files_ || !path) return "null";
    const std::string file = IncludePath(*files_, *path, target.file);
    if (!OpenAt(file) && ReadInclude(*files_, file, false).state != IncludedFile::kRead) return "null";
    std::string out = "{\"uri\":";
    AppendJsonString(out, UriOfPath(file));
    out += ",\"range\":";
    AppendRange(out, {0, 0}, {0, 0});
    out += '}';
    return out;
  }
  if (!target.found) return "null";
  const Program program = ProgramOf(uri, document.lines);
  std::string out = "[";
  size_t found = 0;
  for (const ProgramFile& file : program.files)
    ForEachName(*file.lines, [&](size_t line, const NameOnLine& name) {
      if (!IsDefinition(name.kind) || name.key != target.name.key || !SameSpace(name.kind, target.name.kind)) return;
      if (found++ > 0) out += ',';
      AppendLocation(out, file.uri, *file.lines, line, name.begin, name.end, encoding_);
    });
  if (found == 0) return "null";
  out += ']';
  return out;
}

std::string Server::References(const Json& params) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const Target target = TargetAt(document.lines, PositionMember(params, "position"), encoding_);
  if (!target.found) return "null";
  bool with_declaration = true;
  const auto context = params.find("context");
  if (context != params.end() && context->is_object()) {
    const auto include = context->find("includeDeclaration");
    if (include != context->end() && include->is_boolean()) with_declaration = include->get<bool>();
  }
  const Program program = ProgramOf(uri, document.lines);
  // A word is a reference only when the name is a SUB's, a FUNCTION's or
  // a TYPE's: a variable of the same name is none.
  bool defined = false;
  for (const ProgramFile& file : program.files)
    ForEachName(*file.lines, [&](size_t, const NameOnLine& name) {
      if (IsDefinition(name.kind) && name.key == target.name.key && SameSpace(name.kind, target.name.kind))
        defined = true;
    });
  if (!defined && target.name.kind == NameKind::kWord) return "null";
  std::string out = "[";
  size_t found = 0;
  for (const ProgramFile& file : program.files)
    ForEachName(*file.lines, [&](size_t line, const NameOnLine& name) {
      if (name.key != target.name.key || !SameSpace(name.kind, target.name.kind) || name.kind == NameKind::kField)
        return;
      if (!with_declaration && IsDefinition(name.kind)) return;
      if (found++ > 0) out += ',';
      AppendLocation(out, file.uri, *file.lines, line, name.begin, name.end, encoding_);
    });
  out += ']';
  return out;
}

// The protocol's SymbolKind.
constexpr int kSymbolField = 8, kSymbolFunction = 12, kSymbolConstant = 14, kSymbolKey = 20, kSymbolStruct = 23;

struct Symbol {
  std::string name;
  int kind;
  size_t first_line, last_line;  // the whole range: from the start of one to the end of the other
  size_t line, begin, end;       // the name
  std::vector<Symbol> children;
};

void AppendSymbol(std::string& out, const DocumentLines& lines, const Symbol& symbol, PositionEncoding encoding) {
  const std::string_view name_line = lines.ProgramLine(symbol.line);
  out += "{\"name\":";
  AppendJsonString(out, symbol.name);
  out += ",\"kind\":";
  AppendNumber(out, static_cast<size_t>(symbol.kind));
  out += ",\"range\":";
  AppendRange(out, {symbol.first_line, 0}, {symbol.last_line, UnitsIn(lines.ProgramLine(symbol.last_line), encoding)});
  out += ",\"selectionRange\":";
  AppendRange(out, {symbol.line, UnitsIn(name_line.substr(0, symbol.begin), encoding)},
              {symbol.line, UnitsIn(name_line.substr(0, symbol.end), encoding)});
  out += ",\"children\":[";
  for (size_t i = 0; i < symbol.children.size(); ++i) {
    if (i > 0) out += ',';
    AppendSymbol(out, lines, symbol.children[i], encoding);
  }
  out += "]}";
}

std::string Server::DocumentSymbols(const Json& params) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const DocumentLines& lines = document.lines;
  // Where each block that a symbol names ends.
  std::map<size_t, size_t> block_end;
  for (const Block& block : BlocksOf(lines))
    if (block.close_line != kNoLine &&
        (block.kind == BlockKind::kSub || block.kind == BlockKind::kFunction || block.kind == BlockKind::kType ||
         block.kind == BlockKind::kDef))
      block_end[block.open_line] = block.close_line;
  std::set<std::string> jumped_to;
  ForEachName(lines, [&](size_t, const NameOnLine& name) {
    if (name.kind == NameKind::kJump) jumped_to.insert(name.key);
  });
  std::vector<Symbol> symbols;
  ForEachName(lines, [&](size_t line, const NameOnLine& name) {
    const std::string text(lines.ProgramLine(line).substr(name.begin, name.end - name.begin));
    Symbol symbol{text, 0, line, line, line, name.begin, name.end, {}};
    const auto end = block_end.find(line);
    if (end != block_end.end()) symbol.last_line = end->second;
    switch (name.kind) {
      case NameKind::kSub:
      case NameKind::kFunction:
        symbol.kind = kSymbolFunction;
        break;
      case NameKind::kType:
        symbol.kind = kSymbolStruct;
        break;
      case NameKind::kField:
        if (!symbols.empty() && symbols.back().kind == kSymbolStruct && line <= symbols.back().last_line) {
          symbol.kind = kSymbolField;
          symbols.back().children.push_back(std::move(symbol));
        }
        return;
      case NameKind::kLabel: {
        if (!jumped_to.count(name.key)) return;
        symbol.kind = text[0] >= '0' && text[0] <= '9' ? kSymbolConstant : kSymbolKey;
        // A label inside a SUB or FUNCTION is that procedure's.
        if (!symbols.empty() && symbols.back().kind == kSymbolFunction && line <= symbols.back().last_line) {
          symbols.back().children.push_back(std::move(symbol));
          return;
        }
        break;
      }
      default:
        return;
    }
    symbols.push_back(std::move(symbol));
  });
  std::string out = "[";
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (i > 0) out += ',';
    AppendSymbol(out, lines, symbols[i], encoding_);
  }
  out += ']';
  return out;
}

void AppendFolding(std::string& out, size_t& count, size_t first, size_t last, const char* kind) {
  if (count++ > 0) out += ',';
  out += "{\"startLine\":";
  AppendNumber(out, first);
  out += ",\"endLine\":";
  AppendNumber(out, last);
  if (kind) {
    out += ",\"kind\":\"";
    out += kind;
    out += '"';
  }
  out += '}';
}

std::string Server::FoldingRanges(const Json& params) {
  std::string uri;
  OpenDocument& document = DocumentFor(params, uri);
  const DocumentLines& lines = document.lines;
  std::string out = "[";
  size_t count = 0;
  // A block folds up to the line before its closer, which stays in sight.
  for (const Block& block : BlocksOf(lines))
    if (block.close_line != kNoLine && block.close_line > block.open_line + 1)
      AppendFolding(out, count, block.open_line, block.close_line - 1, nullptr);
  for (const LineRun& run : CommentRuns(lines)) AppendFolding(out, count, run.first, run.last, "comment");
  for (const LineRun& run : KeptRegions(lines)) AppendFolding(out, count, run.first, run.last, "region");
  out += ']';
  return out;
}

void Server::DidOpen(const Json& params) {
  const Json& item = ObjectMember(params, "textDocument");
  const std::string uri = StringMember(item, "uri");
  const Json& text = MemberOf(item, "text");
  if (!text.is_string()) throw ParamsError{"\"text\" is not a string"};
  Json version = MemberOf(item, "version");
  // The text is moved out of the message, not copied: a document can be
  // large.
  std::string moved = std::move(const_cast<Json&>(text).get_ref<std::string&>());
  OpenDocument& opened = documents_[uri];
  opened.lines = DocumentLines(std::move(moved));
  opened.version = std::move(version);
  opened.starts = KeptLineStarts();
  changed_.insert(uri);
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
    std::string* text;
  };
  std::vector<Change> read;
  for (const Json& change : changes) {
    Change one;
    const Json& text = MemberOf(change, "text");
    if (!text.is_string()) throw ParamsError{"\"text\" is not a string"};
    // A whole new text is moved out of the message, as didOpen's is.
    one.text = &const_cast<Json&>(text).get_ref<std::string&>();
    if (change.contains("range")) one.range = RangeMember(change, "range");
    read.push_back(one);
  }
  const auto found = documents_.find(uri);
  if (found == documents_.end()) throw ParamsError{"the document is not open: " + uri};
  OpenDocument& document = found->second;
  for (const Change& change : read) {
    if (change.range) {
      document.starts.Changed(
          document.lines.Replace(change.range->first, change.range->second, *change.text, encoding_));
    } else {
      document.lines = DocumentLines(std::move(*change.text));
      document.starts.Changed(0);
    }
  }
  if (item.contains("version")) document.version = item["version"];
  changed_.insert(uri);
}

void Server::DidClose(const Json& params) {
  const std::string uri = StringMember(ObjectMember(params, "textDocument"), "uri");
  if (documents_.erase(uri) == 0) throw ParamsError{"the document is not open: " + uri};
  changed_.erase(uri);
  std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  AppendJsonString(body, uri);
  body += ",\"diagnostics\":[]}}";
  SendBody(body);
}

void AppendLineDiagnostic(std::string& out, const DocumentLines& lines, size_t line, int severity,
                          const std::string& message, PositionEncoding encoding) {
  const size_t units = line < lines.LineCount() ? UnitsIn(lines.Line(line), encoding) : 0;
  out += "{\"range\":";
  AppendRange(out, {line, 0}, {line, units});
  out += ",\"severity\":";
  AppendNumber(out, static_cast<size_t>(severity));
  out += ",\"source\":\"zundrel\",\"message\":";
  AppendJsonString(out, message);
  out += '}';
}

// A fault as a diagnostic: a warning on the line where it can first be
// known (the closer, or the last line for a block left open at the end),
// with the opener of the block it is about as related information (and, for
// a closer that closes an outer block, that block's opener too).
void AppendFaultDiagnostic(std::string& out, const std::string& uri, const DocumentLines& lines,
                           const StructureFault& fault, PositionEncoding encoding) {
  const auto range_of = [&](size_t line) {
    const size_t units = line < lines.LineCount() ? UnitsIn(lines.Line(line), encoding) : 0;
    AppendRange(out, {line, 0}, {line, units});
  };
  out += "{\"range\":";
  range_of(fault.line);
  out += ",\"severity\":";
  AppendNumber(out, static_cast<size_t>(kDiagnosticWarning));
  out += ",\"source\":\"zundrel\",\"message\":";
  AppendJsonString(out, "nesting error: " + FaultMessage(fault));
  bool any = false;
  const auto related = [&](uint32_t line, BlockKind kind, const char* what) {
    if (line == kNoLine) return;
    out += any ? "," : ",\"relatedInformation\":[";
    any = true;
    out += "{\"location\":{\"uri\":";
    AppendJsonString(out, uri);
    out += ",\"range\":";
    range_of(line);
    out += "},\"message\":";
    AppendJsonString(out, std::string(OpenerWord(kind)) + what);
    out += '}';
  };
  related(fault.open_line, fault.open_kind, fault.kind == FaultKind::kBeginsInside ? " begun here" : " opened here");
  if (fault.kind == FaultKind::kClosesWhileOpen) related(fault.closed_line, fault.closed_kind, " opened here");
  if (any) out += ']';
  out += '}';
}

void Server::PublishDiagnostics(const std::string& uri, const OpenDocument& document) {
  const DocumentLines& lines = document.lines;
  std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  AppendJsonString(body, uri);
  body += ",\"diagnostics\":[";
  const size_t nul = lines.FirstNul();
  if (nul != std::string::npos) {
    AppendLineDiagnostic(body, lines, lines.LineAt(nul), kDiagnosticError,
                         "not a text file (NUL bytes); formatting leaves it as it is", encoding_);
  } else {
    // Only the structure is read, unless a line might not be laid out.
    std::optional<LayoutResult> found = FaultsWithoutLayout(lines, kDiagnosticWidth);
    const LayoutResult layout = found ? std::move(*found)
                                      : LayOutDocumentLines(lines, 0, lines.ProgramLineCount(), {}, kDiagnosticWidth,
                                                            true, nullptr);
    bool first = true;
    for (const StructureFault& fault : layout.faults) {
      if (!first) body += ',';
      first = false;
      AppendFaultDiagnostic(body, uri, lines, fault, encoding_);
    }
    if (layout.faults_not_listed > 0) {
      if (!first) body += ',';
      first = false;
      const size_t count = lines.ProgramLineCount();
      AppendLineDiagnostic(body, lines, count > 0 ? count - 1 : 0, kDiagnosticWarning,
                           FaultsNotListedMessage(layout.faults_not_listed), encoding_);
    }
    if (layout.failure) {
      if (!first) body += ',';
      first = false;
      AppendLineDiagnostic(body, lines, layout.failure->line, kDiagnosticError, layout.failure->message, encoding_);
    }
    AppendIncludeDiagnostics(body, first, uri, lines);
  }
  body += ']';
  if (document.version.is_number_integer()) body += ",\"version\":" + document.version.dump();
  body += "}}";
  SendBody(body);
}

void Server::AppendIncludeDiagnostics(std::string& body, bool& first, const std::string& uri,
                                      const DocumentLines& lines) {
  if (!files_) return;
  const std::optional<std::string> path = FilePathOfUri(uri);
  if (!path) return;
  // Each file named looked for once: a large program names the same few
  // many times.
  std::map<std::string, std::string> problems;
  for (const IncludeLine& include : IncludesOf(lines)) {
    const auto [known, added] = problems.try_emplace(include.name);
    std::string& problem = known->second;
    if (added) {
      const std::string target = IncludePath(*files_, *path, include.name);
      if (target == *path) {
        problem = "$INCLUDE: " + include.name + " is this file itself; not read again";
      } else if (!OpenAt(target)) {
        problem = IncludeProblem(ReadInclude(*files_, target, false), include.name);
      }
    }
    if (problem.empty()) continue;
    if (!first) body += ',';
    first = false;
    const std::string_view text = lines.ProgramLine(include.line);
    body += "{\"range\":";
    AppendRange(body, {include.line, UnitsIn(text.substr(0, include.begin), encoding_)},
                {include.line, UnitsIn(text.substr(0, include.end), encoding_)});
    body += ",\"severity\":2,\"source\":\"zundrel\",\"message\":";
    AppendJsonString(body, problem);
    body += '}';
  }
}

void Server::PublishChanged() {
  for (const std::string& uri : changed_) {
    const auto found = documents_.find(uri);
    if (found != documents_.end()) PublishDiagnostics(uri, found->second);
  }
  changed_.clear();
}

}  // namespace

int RunLanguageServer(StdStreams& streams, ProjectSettings* project, FileSystem* files,
                      const ThreadStarter& start_thread, int cores) {
  Server server(streams, project, files, start_thread, cores);
  return server.Run();
}
