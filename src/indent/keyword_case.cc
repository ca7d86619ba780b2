#include "indent/keyword_case.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "base/ascii_case.h"
#include "base/line_source.h"
#include "base/run_error.h"
#include "indent/keyword_table.h"
#include "indent/line_reindenter.h"
#include "indent/name_characters.h"

namespace {

struct Keyword {
  std::string_view camel;    // its camel spelling, of the word's length
  KeywordKind kind;
  bool needs_no_prefix;      // a QB64 word without its underscore
};

// Every keyword by its spelling in upper case. A word of QuickBasic comes
// before a QB64 word that is the same without its underscore (WIDTH and
// _WIDTH), so that it is a keyword whether or not $NOPREFIX was said.
const std::unordered_map<std::string, Keyword>& Keywords() {
  static const std::unordered_map<std::string, Keyword> table = [] {
    std::unordered_map<std::string, Keyword> map;
    std::vector<std::pair<std::string, Keyword>> without_underscore;
    for (const KeywordGroup& group : KeywordGroups()) {
      std::string_view words = group.words;
      while (!words.empty()) {
        const size_t end = words.find(' ');
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(end == std::string_view::npos ? words.size() : end + 1);
        if (word.empty()) continue;
        std::string key(word);
        UpperAsciiInPlace(key);
        map.emplace(key, Keyword{word, group.kind, false});
        if (group.kind == KeywordKind::kUnderscored && word.size() > 1 && word[0] == '_')
          without_underscore.push_back({key.substr(1), Keyword{word.substr(1), group.kind, true}});
      }
    }
    for (auto& entry : without_underscore) map.emplace(std::move(entry));
    return map;
  }();
  return table;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Letters, digits, the underscore and the full stop make up a name.
bool IsNameCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.'; }

const Keyword* Find(std::string_view word) {
  std::string key(word);
  UpperAsciiInPlace(key);
  const auto& table = Keywords();
  const auto found = table.find(key);
  return found == table.end() ? nullptr : &found->second;
}

void Respell(char* word, const Keyword& keyword, KeywordCase keyword_case) {
  for (size_t i = 0; i < keyword.camel.size(); ++i) {
    char& c = word[i];
    switch (keyword_case) {
      case KeywordCase::kUpper: c = UpperAscii(c); break;
      case KeywordCase::kLower: c = LowerAscii(c); break;
      case KeywordCase::kCamel: if (IsLetter(c)) c = keyword.camel[i]; break;
      case KeywordCase::kKeep: break;
    }
  }
}

size_t SkipBlanks(const char* s, size_t n, size_t i) {
  while (i < n && IsBlank(s[i])) ++i;
  return i;
}

// The metacommand at the start of a comment's text, from s[i] on.
void CaseCommentMeta(char* s, size_t n, size_t i, KeywordCase keyword_case) {
  i = SkipBlanks(s, n, i);
  if (i >= n || s[i] != '$') return;
  // A metacommand's word is a name after its $ ($INCLUDE2 is none).
  size_t end = i + 1;
  while (end < n && IsNameCharacter(s[end])) ++end;
  const Keyword* keyword = Find(std::string_view(s + i, end - i));
  if (keyword && keyword->kind == KeywordKind::kCommentMeta) Respell(s + i, *keyword, keyword_case);
}

// SetKeywordCase, and whether the line says $NOPREFIX (`says_no_prefix`).
void CaseLine(char* s, size_t n, KeywordCase keyword_case, bool no_prefix, bool& says_no_prefix) {
  bool statement_start = true;  // where a statement may begin: DATA, a metacommand
  bool line_start = true;       // nothing but blanks and a line number before
  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '"') {
      // A string not closed on its line runs to the end of it.
      ++i;
      while (i < n && s[i] != '"') ++i;
      ++i;
      statement_start = line_start = false;
      continue;
    }
    if (c == '\'') {
      CaseCommentMeta(s, n, i + 1, keyword_case);
      return;
    }
    if (c == ':') {
      ++i;
      statement_start = true;
      line_start = false;
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1])) ||
        (c == '&' && i + 1 < n && IsLetter(s[i + 1]))) {
      // A number: a line number, 1E-3, 1#, &HFF, &O17, &B101.
      ++i;
      while (i < n && IsNameCharacter(s[i])) ++i;
      if (!line_start) statement_start = false;
      line_start = false;
      continue;
    }
    if (c == '$' && statement_start) {
      size_t end = i + 1;
      while (end < n && IsNameCharacter(s[end])) ++end;
      const Keyword* keyword = Find(std::string_view(s + i, end - i));
      if (!keyword || (keyword->kind != KeywordKind::kMeta && keyword->kind != KeywordKind::kCommentMeta))
        return;  // a metacommand this table does not know: the line as typed
      Respell(s + i, *keyword, keyword_case);
      const std::string_view name(keyword->camel);
      if (SameIgnoringCase(name, "$NOPREFIX")) says_no_prefix = true;
      // Only the conditions of the precompiler go on with keywords.
      if (!SameIgnoringCase(name, "$IF") && !SameIgnoringCase(name, "$ELSEIF") &&
          !SameIgnoringCase(name, "$END") && !SameIgnoringCase(name, "$ELSE"))
        return;
      i = end;
      statement_start = line_start = false;
      continue;
    }
    if (IsLetter(c) || c == '_') {
      size_t end = i + 1;
      while (end < n && IsNameCharacter(s[end])) ++end;
      // REM starts a comment as the line splitter reads it, here in any
      // case: REM$ and REM_ do, REMARK and REM.X are names. REM itself
      // keeps its case, as the layout takes only REM in upper case for a
      // comment: in another case it would move the comment.
      if (end - i >= 3 && SameIgnoringCase(std::string_view(s + i, 3), "REM") &&
          (i + 3 == n || !ContinuesNameAfterRem(s[i + 3]))) {
        CaseCommentMeta(s, n, i + 3, keyword_case);
        return;
      }
      // A trailing $ makes another word (CHR$; name$ is a name), as does
      // a numeric type suffix (print% is a name); a # after a keyword is
      // a file number's (PRINT#1 is PRINT #1).
      const size_t with_suffix = end < n && s[end] == '$' ? end + 1 : end;
      const std::string_view word(s + i, with_suffix - i);
      const char after = with_suffix < n ? s[with_suffix] : ' ';
      const bool numeric_suffix = after == '%' || after == '&' || after == '!' || after == '~' || after == '`';
      // After a full stop a word is an element of a TYPE (player(i).color).
      const bool element = i > 0 && s[i - 1] == '.';
      const Keyword* keyword = numeric_suffix || element ? nullptr : Find(word);
      if (keyword && keyword->needs_no_prefix && !no_prefix) keyword = nullptr;
      if (keyword && (keyword->kind == KeywordKind::kMeta || keyword->kind == KeywordKind::kCommentMeta))
        keyword = nullptr;
      const bool was_statement_start = statement_start;
      statement_start = line_start = false;
      i = with_suffix;
      if (!keyword) continue;
      Respell(s + (i - word.size()), *keyword, keyword_case);
      const std::string_view name(keyword->camel);
      if (was_statement_start && SameIgnoringCase(name, "DATA")) {
        // Its items, quoted or not, up to a colon outside quotes.
        bool quoted = false;
        while (i < n && (quoted || s[i] != ':')) {
          if (s[i] == '"') quoted = !quoted;
          ++i;
        }
      }
      continue;
    }
    ++i;
    statement_start = line_start = false;
  }
}

}  // namespace

void SetKeywordCase(char* s, size_t n, KeywordCase keyword_case, bool no_prefix) {
  if (keyword_case == KeywordCase::kKeep) return;
  bool says_no_prefix = false;
  CaseLine(s, n, keyword_case, no_prefix, says_no_prefix);
}

bool SaysNoPrefix(std::string_view line) {
  // Most lines have no $ at all, and most of the rest no NOPREFIX after it.
  bool candidate = false;
  for (size_t at = line.find('$'); at != std::string_view::npos && !candidate; at = line.find('$', at + 1))
    candidate = SameIgnoringCase(line.substr(at, 9), "$NOPREFIX");
  if (!candidate) return false;
  std::string copy(line);
  bool says_no_prefix = false;
  CaseLine(copy.data(), copy.size(), KeywordCase::kUpper, false, says_no_prefix);
  return says_no_prefix;
}

bool AnyLineSaysNoPrefix(LineSource& lines) {
  try {
    for (bool first = true; !lines.AtEnd(); first = false) {
      std::string_view line = lines.NextLine();
      if (first && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
      if (SaysNoPrefix(line)) return true;
    }
  } catch (const RunError&) {
  }
  return false;
}

bool IsKeywordInAnyCase(std::string_view word) { return Find(word) != nullptr; }
