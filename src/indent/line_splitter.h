#ifndef ZUNDREL_INDENT_LINE_SPLITTER_H_
#define ZUNDREL_INDENT_LINE_SPLITTER_H_

#include <string>

// Cuts a source line into its code part (left in `line`), its comment part
// (from the apostrophe or REM to the end) and the first word of the code
// part in upper case. Both parts lose the blanks and tabs at their ends.
//
// Strings are read as QuickBasic reads them, left to right, a string not
// closed on its line running to the end of it; the comment starts at the
// first apostrophe or REM keyword outside strings. REM is the keyword only
// in upper case, after nothing, a blank, a tab or a colon, and before
// nothing or a character that cannot continue a name, so that PREMIUM,
// REMAINDER or REM.X stay code.
void SplitCodeAndComment(std::string& line, std::string& comment,
                         std::string& firstWord);

#endif  // ZUNDREL_INDENT_LINE_SPLITTER_H_
