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
// touches the starts and classes of the lines it replaces and shifts the
// starts after them: only the lines it changes are classified again.
class DocumentLines {
 public:
  explicit DocumentLines(std::string text = "");

  const std::string& text() const { return text_; }
  // Lines as the protocol counts them: at least one (an empty text is one
  // empty line); after a final line end the last is empty.
  size_t LineCount() const { return starts_.size(); }
  size_t LineBegin(size_t line) const { return starts_[line]; }
  // Where the line's characters end (its line end follows).
  size_t LineEnd(size_t line) const;
  std::string_view Line(size_t line) const;
  std::string_view LineEndOf(size_t line) const;
  // The line that holds byte `offset`.
  size_t LineAt(size_t offset) const;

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
  // The line's text as the program sees it: cut at a Ctrl-Z on it.
  std::string_view ClassifiedText(size_t line) const;
  // The starts of the lines of text_[begin, end): `end` is the end of the
  // text when `to_the_end`, else the start of a line after them.
  void StartsIn(size_t begin, size_t end, bool to_the_end, std::vector<size_t>& out) const;

  std::string text_;
  std::vector<size_t> starts_;
  std::vector<LineClass> classes_;
  size_t end_mark_ = std::string::npos;
  size_t first_nul_ = std::string::npos;
};

#endif  // ZUNDREL_LSP_DOCUMENT_LINES_H_
