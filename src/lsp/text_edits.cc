#include "lsp/text_edits.h"

#include "lsp/json_text.h"

LineEditWriter::LineEditWriter(const DocumentLines& document, PositionEncoding encoding, bool final_line_end,
                               std::string& out)
    : document_(document), encoding_(encoding), final_line_end_(final_line_end), out_(out) {
  const std::string_view first_end = document.LineEndOf(0);
  line_end_ = first_end.empty() ? std::string_view("\n") : first_end;
  out_ += '[';
}

void LineEditWriter::Line(size_t line, std::string_view text) {
  const std::string_view old_text = document_.ProgramLine(line);
  // The document's last line, not cut short by a Ctrl-Z, needs a line end.
  const bool needs_end = final_line_end_ && line + 1 == document_.LineCount() &&
                         document_.LineBegin(line) + old_text.size() == document_.text().size();
  if (old_text == text && !needs_end) return;
  const size_t units = UnitsIn(old_text, encoding_);
  if (edits_++ > 0) out_ += ',';
  if (old_text == text) {
    AppendEdit(out_, {line, units}, {line, units}, line_end_);
  } else {
    AppendEdit(out_, {line, 0}, {line, units}, text, needs_end ? line_end_ : std::string_view());
  }
}
