#include "test_support.h"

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
