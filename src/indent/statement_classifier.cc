#include "indent/statement_classifier.h"

#include <string_view>

#include "base/ascii_case.h"
#include "base/byte_scan.h"
#include "indent/name_characters.h"

namespace statement_classes {

// DEF lines: one look for "=" and " SEG".
StatementClass OfDef(std::string_view code) {
  bool has_seg = false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '=') return StatementClass::kPlain;
    if (code[i] == ' ' && i + 3 < code.size() &&
        SameIgnoringCase(code.substr(i + 1, 3), "SEG"))
      has_seg = true;
  }
  return has_seg ? StatementClass::kPlain : StatementClass::kOpener;
}

StatementClass OfLoop(std::string_view code, std::string_view opening, std::string_view closing) {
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

}  // namespace statement_classes
