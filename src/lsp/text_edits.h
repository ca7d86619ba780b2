#ifndef ZUNDREL_LSP_TEXT_EDITS_H_
#define ZUNDREL_LSP_TEXT_EDITS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/document_lines.h"
#include "lsp/position_encoding.h"

// The edits that turn a document into its layout, one per line that
// changes, so that an editor keeps its cursor and its undo history,
// written as a JSON array of TextEdits into `out` as the lines come.
class LineEditWriter {
 public:
  // `final_line_end`: a last line without a line end gets the document's
  // first line end (LF when it has none), as a file's last line does in
  // tool mode.
  LineEditWriter(const DocumentLines& document, PositionEncoding encoding, bool final_line_end,
                 std::string& out);
  // Program line `line` laid out as `text`: an edit when that changes it.
  void Line(size_t line, std::string_view text);
  // Ends the array.
  void Finish() { out_ += ']'; }
  size_t edits() const { return edits_; }

 private:
  const DocumentLines& document_;
  PositionEncoding encoding_;
  bool final_line_end_;
  std::string_view line_end_;
  std::string& out_;
  size_t edits_ = 0;
};

#endif  // ZUNDREL_LSP_TEXT_EDITS_H_
