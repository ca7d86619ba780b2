#ifndef ZUNDREL_LSP_TEXT_EDITS_H_
#define ZUNDREL_LSP_TEXT_EDITS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document_lines.h"
#include "lsp/position_encoding.h"

// The edits that turn a document into its layout, one per line that
// changes, so that an editor keeps its cursor and its undo history. They
// are kept small as the lines come (the new text of each changed line,
// once; for a line that only moves sideways, its new blanks alone, the
// rest being written from the document) and written as a JSON array of
// TextEdits in pieces, so that the answer for a large document is never
// held whole. The document must stay as it is until they are written.
class LineEdits {
 public:
  // `final_line_end`: a last line without a line end gets the document's
  // first line end (LF when it has none), as a file's last line does in
  // tool mode.
  LineEdits(const DocumentLines& document, PositionEncoding encoding, bool final_line_end);
  // Program line `line` laid out as `text`: an edit when that changes it.
  void Line(size_t line, std::string_view text);
  // An edit of line `line`'s first `units` units (its leading blanks) to
  // `text`.
  void Prefix(size_t line, size_t units, std::string_view text);

  size_t size() const { return edits_.size(); }
  // The edits of `later`, made for lines after these (a later part of the
  // same document), put after them.
  void Append(LineEdits&& later);
  // The bytes of the JSON array, and the array given to `write` in pieces.
  size_t JsonSize() const;
  void WriteJson(const std::function<void(std::string_view)>& write) const;

 private:
  // 24 bytes: a large document has an edit for most of its lines.
  struct Edit {
    uint32_t line;
    uint32_t to_units;  // the end of what is replaced, along the line
    uint32_t text_size;
    uint32_t block, offset;  // where the text is in blocks_
    bool insert;    // nothing is replaced: the text goes at to_units
    bool line_end;  // the document's line end follows the text
    // The text is text_size blanks, then the line's own text from byte
    // `offset` on (after its leading blanks and tabs).
    bool sideways;
  };
  void Add(size_t line, bool insert, size_t to_units, std::string_view text, bool line_end);
  // The edit's JSON written at `out`, and the most bytes it can take.
  char* WriteEdit(char* out, const Edit& edit) const;
  size_t MostEditSize(const Edit& edit) const;

  const DocumentLines& document_;
  PositionEncoding encoding_;
  bool final_line_end_;
  std::string_view line_end_;
  // In blocks, not one array: one that doubled would hold the old edits
  // and the new ones at once.
  std::deque<Edit> edits_;
  // The new texts, in blocks that are never moved once written.
  std::vector<std::string> blocks_;
  // The bytes of the edits' JSON, counted as they come.
  size_t json_size_ = 0;
};

#endif  // ZUNDREL_LSP_TEXT_EDITS_H_
