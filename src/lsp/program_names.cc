#include "lsp/program_names.h"

#include "base/ascii_case.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '_'; }
bool IsTypeCharacter(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; }

std::string Upper(std::string_view text) {
  std::string key(text);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// A word or number of the code: [begin, end), with the type character.
struct Token {
  enum Kind { kName, kNumber, kColon, kComma, kEquals, kOther } kind;
  size_t begin, end;
};

std::vector<Token> TokensOf(std::string_view code) {
  std::vector<Token> tokens;
  for (size_t at = 0; at < code.size();) {
    const char c = code[at];
    if (c == '"') {
      const size_t close = code.find('"', at + 1);
      at = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    if (c == ' ' || c == '\t') {
      ++at;
      continue;
    }
    const size_t begin = at;
    if (IsLetter(c)) {
      while (at < code.size() && IsNameCharacter(code[at])) ++at;
      if (at < code.size() && IsTypeCharacter(code[at])) ++at;
      tokens.push_back({Token::kName, begin, at});
    } else if (IsDigit(c)) {
      while (at < code.size() && (IsDigit(code[at]) || code[at] == '.')) ++at;
      // A number with a type character or an exponent is no line number.
      bool plain = true;
      while (at < code.size() && (IsNameCharacter(code[at]) || IsTypeCharacter(code[at]))) {
        plain = false;
        ++at;
      }
      tokens.push_back({plain ? Token::kNumber : Token::kOther, begin, at});
    } else {
      ++at;
      tokens.push_back({c == ':' ? Token::kColon : c == ',' ? Token::kComma : c == '=' ? Token::kEquals : Token::kOther,
                        begin, at});
    }
  }
  return tokens;
}

std::string NumberKey(std::string_view digits) {
  size_t zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == '0') ++zeros;
  return std::string(digits.substr(zeros));
}

// The key of a SUB's or FUNCTION's name: upper case, no type character.
std::string ProcedureKey(std::string_view name) {
  if (!name.empty() && IsTypeCharacter(name.back())) name.remove_suffix(1);
  return Upper(name);
}

bool Is(std::string_view code, const Token& token, std::string_view word) {
  return token.kind == Token::kName && SameIgnoringCase(code.substr(token.begin, token.end - token.begin), word);
}

}  // namespace

bool SameSpace(NameKind a, NameKind b) {
  const bool a_label = a == NameKind::kLabel || a == NameKind::kJump;
  const bool b_label = b == NameKind::kLabel || b == NameKind::kJump;
  return a_label == b_label;
}

void NamesOfLine(std::string_view code, size_t code_at, bool& in_type, std::vector<NameOnLine>& out) {
  const std::vector<Token> tokens = TokensOf(code);
  auto text = [&](const Token& t) { return code.substr(t.begin, t.end - t.begin); };
  auto add = [&](NameKind kind, const Token& t, std::string key) {
    out.push_back({kind, code_at + t.begin, code_at + t.end, std::move(key)});
  };
  auto jump = [&](const Token& t) {
    if (t.kind == Token::kNumber) {
      // 0 after ON ERROR GOTO and RESUME is no line: it turns trapping off
      // or goes back to the statement that failed.
      if (NumberKey(text(t)) != "0") add(NameKind::kJump, t, NumberKey(text(t)));
    } else if (t.kind == Token::kName) {
      add(NameKind::kJump, t, Upper(text(t)));
    }
  };
  size_t i = 0;
  // What starts the line: a line number, or a label and its colon.
  if (!tokens.empty() && tokens[0].kind == Token::kNumber) {
    add(NameKind::kLabel, tokens[0], NumberKey(text(tokens[0])));
    i = 1;
  } else if (tokens.size() >= 2 && tokens[0].kind == Token::kName && tokens[1].kind == Token::kColon &&
             tokens[1].begin == tokens[0].end && !IsTypeCharacter(code[tokens[0].end - 1])) {
    add(NameKind::kLabel, tokens[0], Upper(text(tokens[0])));
    i = 2;
  }
  // Statement by statement.
  while (i < tokens.size()) {
    size_t end = i;
    while (end < tokens.size() && tokens[end].kind != Token::kColon) ++end;
    const Token& first = tokens[i];
    const bool has = end > i;
    if (has && in_type) {
      if (Is(code, first, "END") && i + 1 < end && Is(code, tokens[i + 1], "TYPE")) {
        in_type = false;
      } else if (first.kind == Token::kName && i + 1 < end && Is(code, tokens[i + 1], "AS")) {
        add(NameKind::kField, first, Upper(text(first)));
      }
      i = end + 1;
      continue;
    }
    if (has && (Is(code, first, "SUB") || Is(code, first, "FUNCTION")) && i + 1 < end &&
        tokens[i + 1].kind == Token::kName) {
      add(Is(code, first, "SUB") ? NameKind::kSub : NameKind::kFunction, tokens[i + 1],
          ProcedureKey(text(tokens[i + 1])));
      i = end + 1;
      continue;
    }
    if (has && Is(code, first, "DEF") && i + 1 < end && tokens[i + 1].kind == Token::kName &&
        text(tokens[i + 1]).size() > 2 && SameIgnoringCase(text(tokens[i + 1]).substr(0, 2), "FN")) {
      add(NameKind::kFunction, tokens[i + 1], ProcedureKey(text(tokens[i + 1])));
      i = end + 1;
      continue;
    }
    if (has && Is(code, first, "TYPE") && i + 1 < end && tokens[i + 1].kind == Token::kName) {
      add(NameKind::kType, tokens[i + 1], Upper(text(tokens[i + 1])));
      in_type = true;
      i = end + 1;
      continue;
    }
    if (has && (Is(code, first, "RETURN") || Is(code, first, "RESUME") || Is(code, first, "RESTORE")) &&
        i + 1 < end && !Is(code, tokens[i + 1], "NEXT")) {
      jump(tokens[i + 1]);
      i = end + 1;
      continue;
    }
    for (size_t k = i; k < end; ++k) {
      const Token& t = tokens[k];
      if (Is(code, t, "GOTO") || Is(code, t, "GOSUB")) {
        // One target, or the list of ON ... GOTO.
        size_t target = k + 1;
        while (target < end) {
          jump(tokens[target]);
          if (target + 1 < end && tokens[target + 1].kind == Token::kComma)
            target += 2;
          else
            break;
        }
        k = target;
      } else if ((Is(code, t, "THEN") || Is(code, t, "ELSE")) && k + 1 < end &&
                 tokens[k + 1].kind == Token::kNumber) {
        jump(tokens[k + 1]);
        ++k;
      } else if (t.kind == Token::kName) {
        add(NameKind::kWord, t, ProcedureKey(text(t)));
      }
    }
    i = end + 1;
  }
}

bool IncludeOf(std::string_view comment, IncludeName& include) {
  size_t at = 0;
  if (comment.starts_with("'")) {
    at = 1;
  } else if (comment.size() >= 3 && SameIgnoringCase(comment.substr(0, 3), "REM")) {
    at = 3;
  } else {
    return false;
  }
  while (at < comment.size() && (comment[at] == ' ' || comment[at] == '\t')) ++at;
  constexpr std::string_view kWord = "$INCLUDE";
  if (comment.size() - at < kWord.size() || !SameIgnoringCase(comment.substr(at, kWord.size()), kWord)) return false;
  at += kWord.size();
  while (at < comment.size() && (comment[at] == ' ' || comment[at] == '\t')) ++at;
  if (at >= comment.size() || comment[at] != ':') return false;
  ++at;
  while (at < comment.size() && (comment[at] == ' ' || comment[at] == '\t')) ++at;
  if (at >= comment.size() || comment[at] != '\'') return false;
  const size_t close = comment.find('\'', at + 1);
  if (close == std::string_view::npos || close == at + 1) return false;
  include.file = std::string(comment.substr(at + 1, close - at - 1));
  include.begin = at + 1;
  include.end = close;
  return true;
}
