#include "lsp/text_edits.h"

std::vector<TextEdit> LineEdits(std::string_view text, const std::vector<std::string>& laid_out,
                                size_t first, size_t last, PositionEncoding encoding) {
  std::vector<TextEdit> edits;
  if (laid_out.empty()) return edits;
  const std::vector<LineSpan> spans = SplitLines(text);
  const std::string_view first_end =
      text.substr(spans.front().end, spans.front().next - spans.front().end);
  const std::string_view line_end = first_end.empty() ? std::string_view("\n") : first_end;
  const size_t end_mark = text.find('\x1a');
  for (size_t i = first; i <= last && i < laid_out.size(); ++i) {
    const LineSpan& span = spans[i];
    size_t end = span.end;
    if (end_mark != std::string_view::npos && end_mark < end) end = end_mark;
    const std::string_view old_text = text.substr(span.begin, end - span.begin);
    // The document's last line, not cut short by a Ctrl-Z, needs a line end.
    const bool needs_end = i + 1 == spans.size() && end == text.size();
    const size_t units = UnitsIn(old_text, encoding);
    if (old_text == laid_out[i]) {
      if (needs_end) edits.push_back({{i, units}, {i, units}, std::string(line_end)});
      continue;
    }
    TextEdit edit{{i, 0}, {i, units}, laid_out[i]};
    if (needs_end) edit.text += line_end;
    edits.push_back(std::move(edit));
  }
  return edits;
}
