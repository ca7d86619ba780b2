#include "support/test_support.h"

#include <cstdint>
#include <cstdio>

#include "driver/run.h"

int FakeRun::Run(const std::string& arguments) {
  fake.arguments = arguments;
  dos = std::make_unique<Dos>(fake.machine());
  status = RunProgram(*dos);
  return status;
}

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::vector<std::string> FakeRun::Rows() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= Screen::kRows; ++r)
    rows.push_back(TrimRight(std::string(dos->console.screen().Row(r))));
  return rows;
}

std::vector<std::string> ScreenOf(const std::vector<Placed>& placed) {
  std::vector<std::string> rows(Screen::kRows, std::string(Screen::kColumns, ' '));
  for (const Placed& p : placed)
    rows[p.row - 1].replace(p.column - 1, p.text.size(), p.text);
  for (std::string& row : rows) row = TrimRight(row);
  return rows;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

namespace {

std::string Digest(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The line that starts at `start`, cut short when long.
std::string LineAt(const std::string& text, size_t start) {
  if (start >= text.size()) return "(the end of the text)";
  size_t end = text.find('\n', start);
  std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (line.size() > 200) line = line.substr(0, 200) + "... (" + std::to_string(line.size()) + " bytes)";
  return "\"" + line + "\"";
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  size_t line_start = at == 0 ? 0 : expected.rfind('\n', at - 1);
  line_start = line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
  size_t line_number = 1;
  for (size_t i = 0; i < line_start; ++i) line_number += expected[i] == '\n';
  return ::testing::AssertionFailure()
         << "the texts differ: actual " << actual.size() << " bytes (digest " << Digest(actual)
         << "), expected " << expected.size() << " bytes (digest " << Digest(expected)
         << "); first difference at byte " << at << ", in line " << line_number
         << ":\n  actual:   " << LineAt(actual, line_start)
         << "\n  expected: " << LineAt(expected, line_start);
}

std::string Excerpt(const std::string& output, size_t limit) {
  if (output.size() <= limit) return output;
  return output.substr(0, limit) + "\n... (" + std::to_string(output.size() - limit) +
         " more bytes)";
}
