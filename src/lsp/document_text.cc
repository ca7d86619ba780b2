#include "lsp/document_text.h"

#include <utility>

std::vector<LineSpan> SplitLines(std::string_view text) {
  std::vector<LineSpan> lines;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    size_t next = i + 1;
    if (c == '\r' && next < text.size() && text[next] == '\n') ++next;
    lines.push_back({begin, i, next});
    begin = next;
    i = next - 1;
  }
  lines.push_back({begin, text.size(), text.size()});
  return lines;
}

size_t OffsetOf(std::string_view text, const std::vector<LineSpan>& lines, TextPosition at,
                PositionEncoding encoding) {
  if (at.line >= lines.size()) return text.size();
  const LineSpan& line = lines[at.line];
  return line.begin +
         ByteOffsetAt(text.substr(line.begin, line.end - line.begin), at.character, encoding);
}

void ReplaceRange(std::string& text, TextPosition from, TextPosition to,
                  std::string_view replacement, PositionEncoding encoding) {
  const std::vector<LineSpan> lines = SplitLines(text);
  size_t begin = OffsetOf(text, lines, from, encoding);
  size_t end = OffsetOf(text, lines, to, encoding);
  if (end < begin) std::swap(begin, end);
  text.replace(begin, end - begin, replacement);
}
