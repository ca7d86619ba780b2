#include "host/posix/ipp_job_query.h"

#include <errno.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cctype>
#include <cstring>

#include "host/posix/write_all.h"

namespace {

constexpr uint8_t kOperationAttributes = 0x01;
constexpr uint8_t kEndOfAttributes = 0x03;
constexpr uint8_t kText = 0x41;
constexpr uint8_t kEnum = 0x23;
constexpr uint8_t kUri = 0x45;
constexpr uint8_t kName = 0x42;
constexpr uint8_t kKeyword = 0x44;
constexpr uint8_t kCharset = 0x47;
constexpr uint8_t kLanguage = 0x48;

void Short(std::string& out, size_t value) {
  out += static_cast<char>((value >> 8) & 0xff);
  out += static_cast<char>(value & 0xff);
}

void Attribute(std::string& out, uint8_t tag, const std::string& name,
               const std::string& value) {
  out += static_cast<char>(tag);
  Short(out, name.size());
  out += name;
  Short(out, value.size());
  out += value;
}

int Connect(const std::string& server) {
  if (server.starts_with("/")) {
    sockaddr_un address{};
    if (server.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, server.c_str(), server.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      return fd;
    if (fd >= 0) close(fd);
    return -1;
  }
  std::string host = server;
  std::string port = "631";
  size_t colon = server.rfind(':');
  size_t bracket = server.rfind(']');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
  }
  if (host.size() > 1 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

// The body of an HTTP response read to the end of the connection; empty
// unless the status is 200.
std::string HttpBody(const std::string& response) {
  size_t end = response.find("\r\n\r\n");
  if (end == std::string::npos || !response.starts_with("HTTP/1.1 200")) return "";
  std::string headers = response.substr(0, end);
  for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string body = response.substr(end + 4);
  if (headers.find("transfer-encoding: chunked") == std::string::npos) return body;
  std::string joined;
  size_t at = 0;
  for (;;) {
    size_t line_end = body.find("\r\n", at);
    if (line_end == std::string::npos) return "";
    size_t size = std::strtoul(body.c_str() + at, nullptr, 16);
    at = line_end + 2;
    if (size == 0 || at + size > body.size()) break;
    joined.append(body, at, size);
    at += size + 2;
  }
  return joined;
}

}  // namespace

std::string GetJobAttributesRequest(int job_id, const std::string& user) {
  std::string body;
  body += '\x02';  // IPP 2.0
  body += '\x00';
  body += '\x00';  // Get-Job-Attributes
  body += '\x09';
  body += std::string("\x00\x00\x00\x01", 4);  // request id
  body += static_cast<char>(kOperationAttributes);
  Attribute(body, kCharset, "attributes-charset", "utf-8");
  Attribute(body, kLanguage, "attributes-natural-language", "en");
  Attribute(body, kUri, "job-uri", "ipp://localhost/jobs/" + std::to_string(job_id));
  Attribute(body, kName, "requesting-user-name", user);
  Attribute(body, kKeyword, "requested-attributes", "job-state");
  Attribute(body, kKeyword, "", "job-state-reasons");
  Attribute(body, kKeyword, "", "job-printer-state-message");
  body += static_cast<char>(kEndOfAttributes);
  return body;
}

bool ParseJobAttributes(const std::string& body, IppJobStatus& status) {
  status = IppJobStatus{};
  const auto* data = reinterpret_cast<const unsigned char*>(body.data());
  const size_t size = body.size();
  if (size < 8 || (data[2] << 8 | data[3]) > 0xff) return false;  // not successful-ok*
  size_t at = 8;
  std::string name;
  while (at < size) {
    uint8_t tag = data[at++];
    if (tag == kEndOfAttributes) break;
    if (tag < 0x10) continue;  // the start of another group
    if (at + 2 > size) return false;
    size_t name_length = data[at] << 8 | data[at + 1];
    at += 2;
    if (at + name_length + 2 > size) return false;
    if (name_length) name.assign(body, at, name_length);  // else: another value of `name`
    at += name_length;
    size_t value_length = data[at] << 8 | data[at + 1];
    at += 2;
    if (at + value_length > size) return false;
    const unsigned char* v = data + at;
    int number = value_length == 4 ? static_cast<int>(static_cast<uint32_t>(v[0]) << 24 |
                                                      v[1] << 16 | v[2] << 8 | v[3])
                                   : 0;
    if (name == "job-state" && tag == kEnum && value_length == 4) status.state = number;
    if (name == "job-printer-state-message" && tag == kText)
      status.printer_message.assign(body, at, value_length);
    if (name == "job-state-reasons" && tag == kKeyword)
      status.reasons.emplace_back(body, at, value_length);
    at += value_length;
  }
  return status.state != 0;
}

bool QueryIppJob(const std::string& server, int job_id, const std::string& user,
                 IppJobStatus& status) {
  int fd = Connect(server);
  if (fd < 0) return false;
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const std::string ipp = GetJobAttributesRequest(job_id, user);
  const std::string request = "POST / HTTP/1.1\r\nHost: localhost\r\n"
                              "Content-Type: application/ipp\r\nContent-Length: " +
                              std::to_string(ipp.size()) + "\r\nConnection: close\r\n\r\n" + ipp;
  std::string response;
  if (WriteAll(fd, request.data(), request.size()) == 0) {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      response.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return ParseJobAttributes(HttpBody(response), status);
}
