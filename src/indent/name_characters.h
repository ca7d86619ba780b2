#ifndef ZUNDREL_INDENT_NAME_CHARACTERS_H_
#define ZUNDREL_INDENT_NAME_CHARACTERS_H_

// The characters that tell a keyword from the start of a longer name.
// Two rules, kept side by side since they differ on purpose:

// After REM: letters, digits and the full stop continue a name, so that
// REMAINDER and REM.X stay code while REM$ or REM_ start a comment.
inline bool ContinuesNameAfterRem(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '.';
}

// After a loop keyword (FOR, NEXT, DO, LOOP, WHILE, WEND): the type
// suffixes and the underscore also continue a name, so that FOR$ = 1 or
// NEXT_ITEM is no loop statement.
inline bool ContinuesNameAfterKeyword(char c) {
  return ContinuesNameAfterRem(c) || c == '$' || c == '%' || c == '!' ||
         c == '#' || c == '&' || c == '_';
}

#endif  // ZUNDREL_INDENT_NAME_CHARACTERS_H_
