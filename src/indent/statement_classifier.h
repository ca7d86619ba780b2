#ifndef ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_
#define ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_

#include <cstdint>
#include <string>
#include <string_view>

// What a line does to the nesting; the values are fixed.
enum StatementClass : int16_t {
  Continuation = -2,  // ELSE, ELSEIF, CASE: at the level of its block
  Closer = -1,        // indented at the block's level, then level - 1
  Plain = 0,          // one step deeper than the level
  Opener = 1,         // level + 1, then indented at the new level
};

// Classifies a line by its upper-case first word and, for DEF, END, IF and
// the loops, one further look at the code part. Keyword tests on the code
// part ignore letter case, as the first word is already upper-cased; a
// loop closed on its own line (FOR ...: NEXT) opens nothing.
void ClassifyStatement(const std::string& codePart,
                       const std::string& firstWord,
                       StatementClass& statementClass);

// The same on views. `first_word` may be in any case: it is compared as
// if upper-cased.
StatementClass ClassifyCode(std::string_view code, std::string_view first_word);

#endif  // ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_
