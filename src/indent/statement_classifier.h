#ifndef ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_
#define ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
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
// Inline, as the classifier runs it on every line (below).
[[gnu::always_inline]] inline StatementClass ClassifyStatement(std::string_view code, std::string_view first_word);

namespace statement_classes {

// The lines that need a further look at their code.
StatementClass OfDef(std::string_view code);
// Counts, over the colon-separated statements of a loop line, those that
// begin with the opening keyword and the closing ones ("NEXT i, j" closes
// two); the line opens a block only when the openings outnumber them.
StatementClass OfLoop(std::string_view code, std::string_view opening, std::string_view closing);

// Whether `w` is `keyword` (2 to 8 upper-case letters) in any letter case,
// in one comparison: with the 0x20 bit set, the two cases of a letter are
// the lower-case letter, and no other byte is.
template <size_t N>
inline bool IsKeyword(std::string_view w, const char (&keyword)[N]) {
  constexpr size_t kSize = N - 1;
  static_assert(kSize >= 2 && kSize <= 8);
  if (w.size() != kSize) return false;
  uint64_t written = 0, wanted = 0;
  std::memcpy(&written, w.data(), kSize);
  std::memcpy(&wanted, keyword, kSize);
  constexpr uint64_t kFold = 0x2020202020202020ull >> (8 * (8 - kSize));
  return (written | kFold) == (wanted | kFold);
}

}  // namespace statement_classes

[[gnu::always_inline]] inline StatementClass ClassifyStatement(std::string_view code, std::string_view w) {
  using statement_classes::IsKeyword;
  StatementClass kind = StatementClass::kPlain;
  if (w.empty()) return kind;
  // Every keyword that matters has 2 to 8 letters; dispatching on the first
  // one (the 0x20 bit cleared, which makes both cases the upper-case
  // letter) keeps ordinary statements to a comparison or two.
  switch (w[0] & ~0x20) {
    case 'C':
      if (IsKeyword(w, "CASE")) kind = StatementClass::kContinuation;
      break;
    case 'D':
      if (IsKeyword(w, "DEF"))
        kind = statement_classes::OfDef(code);
      else if (IsKeyword(w, "DO"))
        kind = statement_classes::OfLoop(code, "DO", "LOOP");
      break;
    case 'E':
      if (IsKeyword(w, "ELSE") || IsKeyword(w, "ELSEIF"))
        kind = StatementClass::kContinuation;
      else if (IsKeyword(w, "END"))
        kind = IsKeyword(code, "END") ? StatementClass::kPlain : StatementClass::kCloser;
      break;
    case 'F':
      if (IsKeyword(w, "FOR"))
        kind = statement_classes::OfLoop(code, "FOR", "NEXT");
      else if (IsKeyword(w, "FUNCTION"))
        kind = StatementClass::kOpener;
      break;
    case 'I':
      if (IsKeyword(w, "IF") && code.size() >= 4 && IsKeyword(code.substr(code.size() - 4), "THEN"))
        kind = StatementClass::kOpener;
      break;
    case 'L':
      if (IsKeyword(w, "LOOP")) kind = StatementClass::kCloser;
      break;
    case 'N':
      if (IsKeyword(w, "NEXT")) kind = StatementClass::kCloser;
      break;
    case 'S':
      if (IsKeyword(w, "SELECT") || IsKeyword(w, "SUB")) kind = StatementClass::kOpener;
      break;
    case 'T':
      if (IsKeyword(w, "TYPE")) kind = StatementClass::kOpener;
      break;
    case 'W':
      if (IsKeyword(w, "WHILE"))
        kind = statement_classes::OfLoop(code, "WHILE", "WEND");
      else if (IsKeyword(w, "WEND"))
        kind = StatementClass::kCloser;
      break;
    default:
      break;
  }
  return kind;
}

#endif  // ZUNDREL_INDENT_STATEMENT_CLASSIFIER_H_
