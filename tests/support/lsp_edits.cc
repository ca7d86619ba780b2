#include "support/lsp_edits.h"

#include <algorithm>
#include <utility>

// The byte offset `units` along `line` (UTF-8), counted in UTF-16 units or
// in bytes.
size_t ByteAt(const std::string& line, size_t units, bool utf8) {
  if (utf8) return std::min(units, line.size());
  size_t at = 0, counted = 0;
  while (at < line.size() && counted < units) {
    const unsigned char lead = static_cast<unsigned char>(line[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    counted += length == 4 ? 2 : 1;
    at += length;
  }
  return at;
}

std::vector<Line> LinesOf(const std::string& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (true) {
    size_t stop = text.find_first_of("\r\n", at);
    if (stop == std::string::npos) {
      lines.push_back({text.substr(at), ""});
      return lines;
    }
    size_t next = stop + 1;
    if (text[stop] == '\r' && next < text.size() && text[next] == '\n') ++next;
    lines.push_back({text.substr(at, stop - at), text.substr(stop, next - stop)});
    at = next;
  }
}

size_t OffsetOf(const std::string& text, const Json& position, bool utf8) {
  const std::vector<Line> lines = LinesOf(text);
  size_t offset = 0;
  const size_t line = position["line"];
  for (size_t i = 0; i < line && i < lines.size(); ++i) offset += lines[i].text.size() + lines[i].end.size();
  if (line >= lines.size()) return text.size();
  return offset + ByteAt(lines[line].text, position["character"], utf8);
}

// The text after the edits, which the protocol makes against the text
// before them all: applied from the last.
std::string Applied(std::string text, const Json& edits, bool utf8) {
  std::vector<std::pair<size_t, size_t>> places;
  for (const Json& edit : edits)
    places.push_back({OffsetOf(text, edit["range"]["start"], utf8), OffsetOf(text, edit["range"]["end"], utf8)});
  std::vector<size_t> order(places.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a].first > places[b].first; });
  for (size_t i : order)
    text.replace(places[i].first, places[i].second - places[i].first, edits[i]["newText"].get<std::string>());
  return text;
}

