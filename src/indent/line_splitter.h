#ifndef ZUNDREL_INDENT_LINE_SPLITTER_H_
#define ZUNDREL_INDENT_LINE_SPLITTER_H_

#include <cstdint>
#include <string_view>

// How a front door reads the keywords of a line.
enum class SourceReading : uint8_t {
  // As the DOS program did: REM and the flush-left words in upper case,
  // the flush-left rules as matches of the line's first letters, the level
  // counted from each line's first word (indent/line_reindenter.h).
  kDos,
  // As QuickBasic's users write it today (tool mode, the editor): every
  // keyword in any letter case and as a whole word, the level given by the
  // program's structure (structure/program_structure.h).
  kStructure,
};

// The pieces of a source line, as views into it.
struct LineParts {
  std::string_view code;        // without blanks and tabs at its ends
  std::string_view comment;     // from its apostrophe or REM; none at the end
  std::string_view first_word;  // the code up to its first blank, as written
};

// Finds the pieces of a line without copying anything. The line must stay
// alive while the parts are used.
//
// Strings are read as QuickBasic reads them, left to right, a string not
// closed on its line running to the end of it; the comment starts at the
// first apostrophe or REM keyword outside strings. REM is the keyword only
// in upper case, after nothing, a blank, a tab or a colon, and before
// nothing or a character that cannot continue a name, so that PREMIUM,
// REMAINDER or REM.X stay code. Read for the structure, REM is the keyword
// in any letter case too (rem, Rem).
LineParts SplitCodeAndComment(std::string_view line, SourceReading reading = SourceReading::kDos);

#endif  // ZUNDREL_INDENT_LINE_SPLITTER_H_
