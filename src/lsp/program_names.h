#ifndef ZUNDREL_LSP_PROGRAM_NAMES_H_
#define ZUNDREL_LSP_PROGRAM_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The names a QuickBasic program jumps to and calls, read from the code of
// its lines (each without its comment): labels and line numbers, and the
// targets of GOTO, GOSUB, RETURN, RESUME, RESTORE, ON ... GOTO/GOSUB
// lists, ON ERROR GOTO and a line number after THEN or ELSE; SUB,
// FUNCTION, DEF FN and TYPE with what names them. Letter case is ignored,
// as QuickBasic ignores it: a name's key is in upper case, without the
// type character of a FUNCTION's name, and a line number's without its
// leading zeros. Strings are passed over.

enum class NameKind {
  kLabel,     // a label or line number that starts a line
  kJump,      // a label or line number jumped to
  kSub,       // SUB Name: a definition
  kFunction,  // FUNCTION Name, DEF FNname: a definition
  kType,      // TYPE Name: a definition
  kField,     // a field of a TYPE: `name AS type` inside one
  kWord,      // any other name in code: a call when it names a SUB or FUNCTION
};

// A name on a line: bytes [begin, end) of the line's text.
struct NameOnLine {
  NameKind kind;
  size_t begin, end;
  std::string key;
};

// The names of one line's code; `code_at` is where the code starts in the
// line (the names' places count from the line's start). `in_type` tells
// whether a TYPE block is open before the line, and is moved on by it.
void NamesOfLine(std::string_view code, size_t code_at, bool& in_type, std::vector<NameOnLine>& out);

// Whether two kinds name the same thing: labels and jumps, or SUBs,
// FUNCTIONs, TYPEs and words.
bool SameSpace(NameKind a, NameKind b);

// The file a comment names as `$INCLUDE: 'file'` (REM $INCLUDE too: the
// comment given from its apostrophe or REM), with where the name stands
// in the comment; false when it is no such comment.
struct IncludeName {
  std::string file;
  size_t begin, end;
};
bool IncludeOf(std::string_view comment, IncludeName& include);

#endif  // ZUNDREL_LSP_PROGRAM_NAMES_H_
