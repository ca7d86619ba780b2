#ifndef ZUNDREL_TESTS_SUPPORT_LSP_SESSION_H_
#define ZUNDREL_TESTS_SUPPORT_LSP_SESSION_H_

// A live language-server client for the tests (POSIX): the real binary's
// `--lsp` on pipes, written to message by message while the test waits for
// what the server answers, for what depends on when a message arrives
// (a cancellation after the answer, a change after the diagnostics).
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/lsp_client.h"

class LspSession {
 public:
  // Starts the server and initializes it.
  LspSession();
  ~LspSession();
  LspSession(const LspSession&) = delete;
  LspSession& operator=(const LspSession&) = delete;

  int64_t Request(const std::string& method, Json params);
  void Notify(const std::string& method, Json params);
  // Bytes as they are, in one write.
  void Write(const std::string& bytes);

  // Waits until a message that `wanted` takes has come (after `from`, an
  // index into messages()); its index. Fails the test after two minutes.
  size_t WaitFor(const std::function<bool(const Json&)>& wanted, size_t from = 0);
  size_t WaitForResponse(int64_t id);
  // Shutdown and exit; the exit status.
  int Finish();

  const std::vector<Json>& messages() const { return messages_; }
  // The bytes the pipe from the server holds (where the system tells), or -1.
  long OutputPipeBytes() const;

 private:
  // Reads what the server wrote; false at its end.
  bool ReadSome();

  pid_t pid_ = -1;
  int to_server_ = -1, from_server_ = -1;
  std::string unread_;
  std::vector<Json> messages_;
  int64_t next_id_ = 1;
};

// Whether `message` publishes diagnostics for `uri`.
bool IsDiagnosticsFor(const Json& message, const std::string& uri);

#endif  // ZUNDREL_TESTS_SUPPORT_LSP_SESSION_H_
