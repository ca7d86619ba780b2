#ifndef ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_
#define ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_

#include <cstdint>
#include <string_view>

// What a line does to the nesting; the values are fixed.
enum class StatementClass : int16_t {
  kContinuation = -2,  // ELSE, ELSEIF, CASE: at the level of its block
  kCloser = -1,        // indented at the block's level, then level - 1
  kPlain = 0,          // one step deeper than the level
  kOpener = 1,         // level + 1, then indented at the new level
};

// Classifies the code part of a line by its first word and, for DEF, END,
// IF and the loops, one further look at the code. `first_word` may be in
// any case: keywords are compared without regard to letter case. A loop
// closed on its own line (FOR ...: NEXT) opens nothing.
StatementClass ClassifyStatement(std::string_view code, std::string_view first_word);

#endif  // ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_
