#include "support/lsp_client.h"

#include "support/binary_runner.h"
#include "support/scratch_folder.h"

std::string Framed(const Json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<Json> Unframed(const std::string& stream, std::string* rest) {
  std::vector<Json> messages;
  size_t at = 0;
  for (;;) {
    const size_t header_end = stream.find("\r\n\r\n", at);
    if (header_end == std::string::npos) break;
    const std::string header = stream.substr(at, header_end - at);
    const std::string name = "Content-Length: ";
    const size_t field = header.find(name);
    if (field == std::string::npos) break;
    const size_t length = std::stoul(header.substr(field + name.size()));
    const size_t body = header_end + 4;
    if (body + length > stream.size()) break;
    messages.push_back(Json::parse(stream.substr(body, length)));
    at = body + length;
  }
  if (rest) *rest = stream.substr(at);
  return messages;
}

Json LspRun::ResponseTo(int64_t id) const {
  for (const Json& message : messages)
    if (!message.contains("method") && message.contains("id") && message["id"] == id) return message;
  return Json();
}

std::vector<Json> LspRun::DiagnosticsFor(const std::string& uri) const {
  std::vector<Json> published;
  for (const Json& message : messages)
    if (message.value("method", "") == "textDocument/publishDiagnostics" &&
        message["params"]["uri"] == uri)
      published.push_back(message["params"]["diagnostics"]);
  return published;
}

LspConversation::LspConversation(std::vector<std::string> encodings, bool initialize) {
  if (!initialize) return;
  Json capabilities = Json::object();
  if (!encodings.empty()) capabilities["general"]["positionEncodings"] = encodings;
  Request("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}});
  Notify("initialized", Json::object());
}

int64_t LspConversation::Request(const std::string& method, Json params) {
  const int64_t id = next_id_++;
  input_ += Framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  return id;
}

void LspConversation::Notify(const std::string& method, Json params) {
  input_ += Framed({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void LspConversation::Open(const std::string& uri, const std::string& text, int version) {
  Notify("textDocument/didOpen",
         {{"textDocument", {{"uri", uri}, {"languageId", "qbasic"}, {"version", version}, {"text", text}}}});
}

void LspConversation::Change(const std::string& uri, int version, Json range, const std::string& text) {
  Json change = {{"text", text}};
  if (!range.is_null()) change["range"] = std::move(range);
  Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                    {"contentChanges", Json::array({change})}});
}

LspRun LspConversation::Run(bool finish) {
  if (finish) {
    Request("shutdown", nullptr);
    input_ += Framed({{"jsonrpc", "2.0"}, {"method", "exit"}});
  }
  ScratchFolder dir;
  const ToolResult result = RunZundrelTool(dir.path, {"--lsp"}, input_);
  LspRun run;
  run.status = result.status;
  run.messages = Unframed(result.out, &run.rest);
  run.error = result.err;
  return run;
}

Json Pos(int64_t line, int64_t character) { return {{"line", line}, {"character", character}}; }

Json Range(int64_t l0, int64_t c0, int64_t l1, int64_t c1) {
  return {{"start", Pos(l0, c0)}, {"end", Pos(l1, c1)}};
}

Json FormattingOptions(int tab_size) { return {{"tabSize", tab_size}, {"insertSpaces", true}}; }
