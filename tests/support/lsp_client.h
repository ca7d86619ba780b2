#ifndef ZUNDREL_TESTS_SUPPORT_LSP_CLIENT_H_
#define ZUNDREL_TESTS_SUPPORT_LSP_CLIENT_H_

// A language-server client for the tests: it writes a whole conversation
// of framed JSON-RPC messages, runs the real binary's `--lsp` on it, and
// reads the framed messages the server wrote back. The server answers in
// order, so a conversation written ahead is as good as one held live for
// everything but timing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

// One message with its header.
std::string Framed(const Json& message);
// The messages of a stream of framed ones; what follows the last whole
// message is left in `rest`.
std::vector<Json> Unframed(const std::string& stream, std::string* rest = nullptr);

struct LspRun {
  int status = -1;
  std::vector<Json> messages;  // as the server wrote them
  std::string error;           // standard error
  std::string rest;            // bytes after the last whole message

  // The response to request `id`; null Json when there is none.
  Json ResponseTo(int64_t id) const;
  // The diagnostics published for `uri`, in order.
  std::vector<Json> DiagnosticsFor(const std::string& uri) const;
};

class LspConversation {
 public:
  // Starts with initialize (offering these position encodings when any)
  // and initialized, unless `initialize` is false.
  explicit LspConversation(std::vector<std::string> encodings = {}, bool initialize = true);

  // A request; returns its id.
  int64_t Request(const std::string& method, Json params);
  void Notify(const std::string& method, Json params);
  void Open(const std::string& uri, const std::string& text, int version = 1);
  // An incremental change: [from, to) of the text, in the agreed unit.
  void Change(const std::string& uri, int version, Json range, const std::string& text);
  void Raw(const std::string& bytes) { input_ += bytes; }

  // Ends with shutdown and exit when `finish`, and runs the server.
  LspRun Run(bool finish = true);

 private:
  std::string input_;
  int64_t next_id_ = 1;
};

// {"line": l, "character": c} and a range of two of them.
Json Pos(int64_t line, int64_t character);
Json Range(int64_t l0, int64_t c0, int64_t l1, int64_t c1);
Json FormattingOptions(int tab_size);

#endif  // ZUNDREL_TESTS_SUPPORT_LSP_CLIENT_H_
