#ifndef ZUNDREL_INDENT_KEYWORD_CASE_H_
#define ZUNDREL_INDENT_KEYWORD_CASE_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/keyword_case_choice.h"

class LineSource;

// Sets the case of the keywords of one line (without its line end), in
// place: only ASCII letters of keywords change, so the line keeps its
// length and every other byte. A keyword is a whole word of the table
// (keyword_table.h) in code: a name that merely holds one (PRINTER$,
// Endless, FNprint, rec.print), nor an element of a TYPE after its full
// stop (player(i).color), is no keyword, nor a word with a type
// suffix the table does not list (name$, print%). Left as typed: strings,
// comments (after an apostrophe or REM) apart from a metacommand at their
// start ('$INCLUDE, REM $DYNAMIC), the items of a DATA statement up to a
// colon, numbers (&HFF, 1E-3), what follows a QB64 metacommand on its line
// ($CONSOLE:ONLY, $ERROR text) but for the THEN and IF of $IF, $ELSEIF and
// $END IF, and REM itself (the layout reads only REM in upper case as a
// comment, so another case would move it). `no_prefix`: the program says
// $NOPREFIX, so QB64's words are keywords without their underscore too, on
// every line of it: QB64 reads the metacommand for the whole program,
// wherever it stands, so a line before it is read as one after it.
void SetKeywordCase(char* line, size_t length, KeywordCase keyword_case, bool no_prefix);

// Whether the line says $NOPREFIX, as SetKeywordCase reads a metacommand.
bool SaysNoPrefix(std::string_view line);

// Whether any line of `lines`, a program read from its first line (a
// byte-order mark there is no part of it) to its end or to the first line
// that says it, says $NOPREFIX. A line that cannot be read
// (RunError) ends the look with what was found before it: a program
// with such a line cannot be laid out past it anyway. Other failures of
// the source are thrown.
bool AnyLineSaysNoPrefix(LineSource& lines);

// Whether `word` (letters, digits, underscores, full stops, a leading or
// trailing dollar sign) is a keyword of the table in some letter case,
// with or without the underscore of a QB64 word: what the check that a
// layout kept the program's meaning allows to change case.
bool IsKeywordInAnyCase(std::string_view word);

#endif  // ZUNDREL_INDENT_KEYWORD_CASE_H_
