#ifndef ZUNDREL_LSP_DOCUMENT_LINES_H_
#define ZUNDREL_LSP_DOCUMENT_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document_text.h"
#include "lsp/line_class.h"
#include "lsp/position_encoding.h"

// An open document: its text, where each of its lines starts (as the
// protocol counts lines: a line ends at CR LF, LF or CR) and the class of
// each line, kept up to date through the editor's changes. A change
// touches the starts and classes of the lines it replaces only: only the
// lines it changes are classified again.
//
// So that a keystroke costs the line it is on, not the document, the text
// is held with a gap in it, always at the start of a line (or at the end
// of the text), so that every line lies whole on one side; a change moves
// the gap to the start of the line after it and grows or shrinks into it.
// The starts of the lines after the last change are one shift behind,
// which the next change carries along: moving the gap and the shift costs
// the bytes and lines between the two changes. Typing in one place moves
// nothing but the line typed on; a change that adds or removes lines moves
// the later starts and classes up or down once.
class DocumentLines {
 public:
  // `text`'s unused capacity is the first gap.
  explicit DocumentLines(std::string text = "");

  // The text's bytes, and the text itself (a copy, as one string).
  size_t Size() const { return size_; }
  std::string Text() const;
  // Lines as the protocol counts them: at least one (an empty text is one
  // empty line); after a final line end the last is empty.
  size_t LineCount() const { return starts_.size(); }
  size_t LineBegin(size_t line) const { return starts_[line] + (line >= shift_from_ ? shift_ : 0); }
  // Where the line's characters end (its line end follows).
  size_t LineEnd(size_t line) const;
  std::string_view Line(size_t line) const;
  std::string_view LineEndOf(size_t line) const;
  // The line that holds byte `offset`.
  size_t LineAt(size_t offset) const;
  // The first byte `c` of the text at or after `offset`, or npos.
  size_t Find(char c, size_t offset) const;

  // The program's lines: not the empty one after a final line end, and
  // none from the first Ctrl-Z on (the part of its line before it is the
  // last line, when there is such a part).
  size_t ProgramLineCount() const;
  std::string_view ProgramLine(size_t line) const;
  const LineClass& ClassOf(size_t line) const { return classes_[line]; }
  // The first Ctrl-Z and the first NUL byte, or npos.
  size_t EndMark() const { return end_mark_; }
  size_t FirstNul() const { return first_nul_; }

  // The byte offset of a position, as OffsetOf (document_text.h) gives it.
  size_t OffsetOf(TextPosition at, PositionEncoding encoding) const;
  // Replaces the text between two positions (taken the other way round
  // when the end is before the start). The first line whose text changed
  // (the lines before it are as they were).
  size_t Replace(TextPosition from, TextPosition to, std::string_view replacement, PositionEncoding encoding);

 private:
  // Where byte `offset` of the text is held.
  size_t Held(size_t offset) const { return offset < gap_at_ ? offset : offset + gap_size_; }
  char ByteAt(size_t offset) const { return buffer_[Held(offset)]; }
  // The text's bytes [begin, end), on one side of the gap.
  std::string_view Bytes(size_t begin, size_t end) const {
    return std::string_view(buffer_.data() + Held(begin), end - begin);
  }
  // The line's text as the program sees it: cut at a Ctrl-Z on it.
  std::string_view ClassifiedText(size_t line) const;
  // The starts of the lines of the text's bytes [begin, end), which lie
  // before the gap: `end` is the end of the text when `to_the_end`, else
  // the start of a line after them.
  void StartsIn(size_t begin, size_t end, bool to_the_end, std::vector<size_t>& out) const;
  void MoveGapTo(size_t offset);
  // At least `bytes` in the gap.
  void MakeRoom(size_t bytes);
  // Brings the shift of the starts to line `line`: those before it are
  // then as they are, those from it on one shift behind.
  void ShiftFrom(size_t line);

  // The text's bytes before the gap, the gap, the bytes after it.
  std::string buffer_;
  size_t size_ = 0;
  size_t gap_at_ = 0, gap_size_ = 0;
  // Where each line starts; from line shift_from_ on, shift_ bytes behind
  // (added modulo 2^64, so that it may move them back).
  std::vector<size_t> starts_;
  size_t shift_from_ = 0, shift_ = 0;
  std::vector<LineClass> classes_;
  size_t end_mark_ = std::string::npos;
  size_t first_nul_ = std::string::npos;
};

#endif  // ZUNDREL_LSP_DOCUMENT_LINES_H_
