#ifndef ZUNDREL_BASE_KEYWORD_CASE_CHOICE_H_
#define ZUNDREL_BASE_KEYWORD_CASE_CHOICE_H_

#include <optional>
#include <string_view>

// The letter case of a program's keywords, as tool mode and the language
// server may set it (the DOS run keeps every letter as typed); what it
// does is the engine's (indent/keyword_case.h).
enum class KeywordCase {
  kKeep,   // as typed
  kUpper,  // PRINT, END IF, _DISPLAY, CHR$
  kLower,  // print, end if, _display, chr$
  kCamel,  // Print, End If, _Display, Chr$
};

// The value of --keyword-case and zundrel_keyword_case: keep, upper,
// lower or camel, in lower case; nothing for any other word.
inline std::optional<KeywordCase> KeywordCaseNamed(std::string_view name) {
  if (name == "keep") return KeywordCase::kKeep;
  if (name == "upper") return KeywordCase::kUpper;
  if (name == "lower") return KeywordCase::kLower;
  if (name == "camel") return KeywordCase::kCamel;
  return std::nullopt;
}

inline const char* KeywordCaseName(KeywordCase keyword_case) {
  switch (keyword_case) {
    case KeywordCase::kUpper: return "upper";
    case KeywordCase::kLower: return "lower";
    case KeywordCase::kCamel: return "camel";
    case KeywordCase::kKeep: break;
  }
  return "keep";
}

#endif  // ZUNDREL_BASE_KEYWORD_CASE_CHOICE_H_
