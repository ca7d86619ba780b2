#include "support/lsp_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/binary_runner.h"

LspSession::LspSession() {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  signal(SIGPIPE, SIG_IGN);
  pid_ = StartZundrel("/", {"--lsp"}, {}, [&] {
    dup2(in[0], 0);
    dup2(out[1], 1);
  });
  close(in[0]);
  close(out[1]);
  to_server_ = in[1];
  from_server_ = out[0];
  Request("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", Json::object()}});
  Notify("initialized", Json::object());
}

LspSession::~LspSession() {
  if (to_server_ >= 0) close(to_server_);
  if (from_server_ >= 0) close(from_server_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void LspSession::Write(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(to_server_, bytes.data() + at, bytes.size() - at);
    if (n <= 0) throw std::runtime_error("write to the server");
    at += static_cast<size_t>(n);
  }
}

int64_t LspSession::Request(const std::string& method, Json params) {
  const int64_t id = next_id_++;
  Write(Framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}));
  return id;
}

void LspSession::Notify(const std::string& method, Json params) {
  Write(Framed({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

long LspSession::OutputPipeBytes() const {
#if defined(F_GETPIPE_SZ)
  return fcntl(from_server_, F_GETPIPE_SZ);
#else
  return -1;
#endif
}

bool LspSession::ReadSome() {
  char block[1 << 16];
  pollfd ready{from_server_, POLLIN, 0};
  // A deadline, not a measure: the condition is what is waited for.
  if (poll(&ready, 1, 120000) <= 0) return false;
  const ssize_t n = read(from_server_, block, sizeof block);
  if (n <= 0) return false;
  unread_.append(block, static_cast<size_t>(n));
  std::string rest;
  for (Json& message : Unframed(unread_, &rest)) messages_.push_back(std::move(message));
  unread_ = rest;
  return true;
}

size_t LspSession::WaitFor(const std::function<bool(const Json&)>& wanted, size_t from) {
  for (size_t seen = from;;) {
    for (; seen < messages_.size(); ++seen)
      if (wanted(messages_[seen])) return seen;
    if (!ReadSome()) {
      ADD_FAILURE() << "the server said nothing more that was waited for";
      throw std::runtime_error("no such message");
    }
  }
}

size_t LspSession::WaitForResponse(int64_t id) {
  return WaitFor([id](const Json& m) { return !m.contains("method") && m.contains("id") && m["id"] == id; });
}

int LspSession::Finish() {
  WaitForResponse(Request("shutdown", nullptr));
  Notify("exit", nullptr);
  close(to_server_);
  to_server_ = -1;
  while (ReadSome()) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsDiagnosticsFor(const Json& message, const std::string& uri) {
  return message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri;
}
