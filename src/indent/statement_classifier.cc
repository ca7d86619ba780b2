#include "indent/statement_classifier.h"

#include <string_view>

#include "base/ascii_case.h"
#include "base/byte_scan.h"
#include "indent/name_characters.h"

namespace {

// DEF lines: one look for "=" and " SEG".
StatementClass ClassifyDef(std::string_view code) {
  bool has_seg = false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '=') return StatementClass::kPlain;
    if (code[i] == ' ' && i + 3 < code.size() &&
        SameIgnoringCase(code.substr(i + 1, 3), "SEG"))
      has_seg = true;
  }
  return has_seg ? StatementClass::kPlain : StatementClass::kOpener;
}

// Counts, over the colon-separated statements of a loop line, those that
// begin with the opening keyword and the closing ones ("NEXT i, j" closes
// two); the line opens a block only when the openings outnumber them.
StatementClass ClassifyLoop(std::string_view code, std::string_view opening,
                            std::string_view closing) {
  int opened = 0, closed = 0;
  bool in_string = false;
  bool at_statement_start = true;
  bool in_next = false;  // inside a NEXT statement, whose commas count
  for (size_t i = 0; i < code.size(); ++i) {
    if (in_string || !at_statement_start) {
      // Inside a statement only quotes, colons and commas matter.
      i += byte_scan::FindAnyOf(code.data() + i, code.size() - i, '"', ':', ',');
      if (i == code.size()) break;
    }
    char c = code[i];
    if (c == '"') {
      in_string = !in_string;
      at_statement_start = false;
      continue;
    }
    if (in_string) continue;
    if (c == ':') {
      at_statement_start = true;
      in_next = false;
      continue;
    }
    if (c == ',' && in_next) {
      ++closed;
      continue;
    }
    if (!at_statement_start || c == ' ' || c == '\t') continue;
    at_statement_start = false;
    auto begins_with = [&](std::string_view keyword) {
      if (code.size() - i < keyword.size()) return false;
      if (!SameIgnoringCase(code.substr(i, keyword.size()), keyword))
        return false;
      size_t after = i + keyword.size();
      return after == code.size() || !ContinuesNameAfterKeyword(code[after]);
    };
    if (begins_with(opening)) {
      ++opened;
    } else if (begins_with(closing)) {
      ++closed;
      in_next = closing == "NEXT";
    }
  }
  return opened > closed ? StatementClass::kOpener : StatementClass::kPlain;
}

}  // namespace

StatementClass ClassifyStatement(std::string_view code, std::string_view w) {
  StatementClass kind = StatementClass::kPlain;
  auto is = [&w](std::string_view keyword) { return SameIgnoringCase(w, keyword); };
  // Every keyword that matters has 2 to 8 letters; dispatching on the first
  // one keeps ordinary statements to a single comparison.
  switch (w.empty() ? '\0' : UpperAscii(w[0])) {
    case 'C':
      if (is("CASE")) kind = StatementClass::kContinuation;
      break;
    case 'D':
      if (is("DEF"))
        kind = ClassifyDef(code);
      else if (is("DO"))
        kind = ClassifyLoop(code, "DO", "LOOP");
      break;
    case 'E':
      if (is("ELSE") || is("ELSEIF"))
        kind = StatementClass::kContinuation;
      else if (is("END"))
        kind = SameIgnoringCase(code, "END") ? StatementClass::kPlain : StatementClass::kCloser;
      break;
    case 'F':
      if (is("FOR"))
        kind = ClassifyLoop(code, "FOR", "NEXT");
      else if (is("FUNCTION"))
        kind = StatementClass::kOpener;
      break;
    case 'I':
      if (is("IF") && code.size() >= 4 &&
          SameIgnoringCase(code.substr(code.size() - 4), "THEN"))
        kind = StatementClass::kOpener;
      break;
    case 'L':
      if (is("LOOP")) kind = StatementClass::kCloser;
      break;
    case 'N':
      if (is("NEXT")) kind = StatementClass::kCloser;
      break;
    case 'S':
      if (is("SELECT") || is("SUB")) kind = StatementClass::kOpener;
      break;
    case 'T':
      if (is("TYPE")) kind = StatementClass::kOpener;
      break;
    case 'W':
      if (is("WHILE"))
        kind = ClassifyLoop(code, "WHILE", "WEND");
      else if (is("WEND"))
        kind = StatementClass::kCloser;
      break;
    default:
      break;
  }
  return kind;
}
