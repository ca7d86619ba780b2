#ifndef ZUNDREL_BASE_BASIC_KEYWORDS_H_
#define ZUNDREL_BASE_BASIC_KEYWORDS_H_

#include <cstddef>
#include <string_view>

#include "base/ascii_case.h"

// QuickBasic's keywords as its users write them today: in any letter case
// and as whole words. The one place where a keyword is told from the text
// around it; the program's structure and the layout rules of tool mode and
// the editor ask here.

namespace basic_keywords {

// Whether `c` may stand inside a name: letters, digits, the full stop, the
// underscore and the type suffixes, so that SUBTOTAL, NEXT_ITEM, FOR$ and
// END.X are names and no keyword.
inline bool ContinuesName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '$' || c == '%' || c == '!' || c == '#' || c == '&';
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `text` begins with `keyword` (given in upper case) in any letter
// case, followed by nothing or by a character that cannot continue a name.
inline bool StartsWithKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (UpperAscii(text[i]) != keyword[i]) return false;
  return text.size() == keyword.size() || !ContinuesName(text[keyword.size()]);
}

// Whether `text` ends with `keyword` (upper case) in any letter case, with
// nothing or a character that cannot continue a name before it.
inline bool EndsWithKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  const size_t at = text.size() - keyword.size();
  for (size_t i = 0; i < keyword.size(); ++i)
    if (UpperAscii(text[at + i]) != keyword[i]) return false;
  return at == 0 || !ContinuesName(text[at - 1]);
}

// `text` without the blanks and tabs it begins with.
inline std::string_view SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

// Whether `text` begins with the two keywords `first` and `second` with
// blanks or tabs between them (END IF, END  SUB), in any letter case.
inline bool StartsWithKeywords(std::string_view text, std::string_view first, std::string_view second) {
  if (!StartsWithKeyword(text, first)) return false;
  text.remove_prefix(first.size());
  if (text.empty() || !IsBlank(text[0])) return false;
  return StartsWithKeyword(SkipBlanks(text), second);
}

}  // namespace basic_keywords

#endif  // ZUNDREL_BASE_BASIC_KEYWORDS_H_
