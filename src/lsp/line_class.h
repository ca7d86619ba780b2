#ifndef ZUNDREL_LSP_LINE_CLASS_H_
#define ZUNDREL_LSP_LINE_CLASS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "indent/line_reindenter.h"
#include "structure/program_structure.h"

// What the engine finds in one line of a document (ClassifyLine), kept
// small for every line of a document that stays open: offsets into the
// line's engine bytes (editor_text.h) instead of views, so that the text
// may move while the class stays, and a line is classified again only
// when it changes.
struct LineClass {
  uint16_t code_begin = 0, code_size = 0;
  uint16_t comment_begin = 0, comment_size = 0;
  uint16_t first_word_size = 0;
  StatementClass kind = StatementClass::kPlain;
  // One bit each, so that the class stays 16 bytes.
  bool flush_left : 1 = false;
  // The engine's bytes are the line's own (all of it ASCII): nothing to
  // convert either way.
  bool ascii : 1 = true;
  // Longer than the engine lays out (kLongestLine); nothing else is set.
  bool too_long : 1 = false;
  // The document's first line begins with a byte-order mark (U+FEFF): its
  // three bytes stay before the line as they are, outside the program.
  bool bom : 1 = false;
  // The block statements of the code, as ShapeOf finds them: none (most
  // lines), one (most of the rest: FOR, NEXT, END IF, ...), which is kept
  // here, or more (2), which are read from the code again.
  uint8_t steps : 2 = 0;
  uint8_t step_what : 2 = 0;  // Step::What
  uint8_t step_kind : 4 = 0;  // BlockKind
  bool step_else_if : 1 = false;
  // The comment holds a $, as a metacommand ($INCLUDE) needs: the lines
  // looked at for $INCLUDEs are these few.
  bool dollar_in_comment : 1 = false;
};

// The class of a line of editor text (UTF-8, without its line end), read
// as tool mode reads it (keywords in any letter case); `first_line`: the
// document's first, which may begin with a byte-order mark.
LineClass ClassOfLine(std::string_view line, bool first_line = false);

// The engine's bytes of `line` (its own text when it is ASCII, else
// converted into `scratch`) and its ClassifiedLine, with views into them.
std::string_view EngineLine(std::string_view line, const LineClass& line_class, std::string& scratch);
ClassifiedLine ClassifiedOf(std::string_view engine_bytes, const LineClass& line_class);
// The block statements of a line's code (its ClassifiedOf parts.code), as
// ShapeOf reads them; the code is read only for a line with more than one.
LineShape ShapeOfLine(std::string_view code, const LineClass& line_class);

#endif  // ZUNDREL_LSP_LINE_CLASS_H_
