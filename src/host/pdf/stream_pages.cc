#include "host/pdf/stream_pages.h"

namespace {

bool HasInk(const StreamPage& page) {
  for (const std::string& row : page)
    if (row.find_first_not_of(' ') != std::string::npos) return true;
  return false;
}

}  // namespace

std::vector<StreamPage> SplitStreamPages(const std::string& stream, size_t columns) {
  std::vector<StreamPage> pages;
  StreamPage page(1);
  size_t row = 0;
  size_t column = 0;
  bool fed = false;  // a form feed has ended a page
  for (unsigned char c : stream) {
    if (c == '\f') {
      if (fed || HasInk(page)) pages.push_back(std::move(page));
      page.assign(1, std::string());
      row = 0;
      column = 0;
      fed = true;
      continue;
    }
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (c == '\n' || column == columns) {
      ++row;
      if (c == '\n') continue;
      column = 0;
    }
    if (page.size() <= row) page.resize(row + 1);
    std::string& cells = page[row];
    if (cells.size() <= column) cells.resize(column + 1, ' ');
    cells[column++] = static_cast<char>(c);
  }
  if (HasInk(page)) pages.push_back(std::move(page));
  // Rows past the last one written are no part of a page.
  for (StreamPage& p : pages)
    while (!p.empty() && p.back().empty()) p.pop_back();
  return pages;
}
