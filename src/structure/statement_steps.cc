// The block statements of a line: its code read apart at the colons
// outside strings, each statement known by its first word.

#include <string_view>

#include "base/ascii_case.h"
#include "base/basic_keywords.h"
#include "base/byte_scan.h"
#include "structure/program_structure.h"

namespace {

using basic_keywords::EndsWithKeyword;
using basic_keywords::IsBlank;
using basic_keywords::SkipBlanks;
using basic_keywords::StartsWithKeyword;

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text after a keyword of `length` letters, without the blanks before it.
std::string_view After(std::string_view statement, size_t length) {
  return SkipBlanks(statement.substr(length));
}

// Names after NEXT: none is one FOR closed, n names n of them.
size_t NextCount(std::string_view rest) {
  if (rest.empty()) return 1;
  size_t names = 1;
  for (char c : rest)
    if (c == ',') ++names;
  return names;
}

// Collects steps, the first `room` of them into `out`.
struct Steps {
  Step* out;
  size_t room;
  size_t count = 0;
  void Add(Step::What what, BlockKind kind, bool else_if = false) {
    if (count < room) out[count] = Step{what, kind, else_if};
    ++count;
  }
};

// One statement, trimmed at both ends and not empty. Returns false when
// the rest of the line belongs to it (a one-line IF).
bool ReadStatement(std::string_view s, bool last, Steps& steps) {
  switch (UpperAscii(s[0])) {
    case 'C':
      if (StartsWithKeyword(s, "CASE")) steps.Add(Step::kBranch, BlockKind::kSelect);
      break;
    case 'D':
      if (StartsWithKeyword(s, "DO")) {
        steps.Add(Step::kOpen, BlockKind::kDo);
      } else if (StartsWithKeyword(s, "DEF")) {
        // DEF FNname = ... is one line, DEF SEG no block.
        if (s.find('=') == std::string_view::npos && !StartsWithKeyword(After(s, 3), "SEG"))
          steps.Add(Step::kOpen, BlockKind::kDef);
      }
      break;
    case 'E':
      if (StartsWithKeyword(s, "ELSEIF")) {
        steps.Add(Step::kBranch, BlockKind::kIf, true);
      } else if (StartsWithKeyword(s, "ELSE")) {
        steps.Add(Step::kBranch, BlockKind::kIf);
      } else if (StartsWithKeyword(s, "END")) {
        const std::string_view what = After(s, 3);
        if (what.size() == s.size() - 3) break;  // END$, or END alone
        static constexpr struct {
          std::string_view word;
          BlockKind kind;
        } kEnds[] = {{"IF", BlockKind::kIf},       {"SELECT", BlockKind::kSelect}, {"SUB", BlockKind::kSub},
                     {"FUNCTION", BlockKind::kFunction}, {"TYPE", BlockKind::kType}, {"DEF", BlockKind::kDef}};
        for (const auto& end : kEnds)
          if (StartsWithKeyword(what, end.word)) steps.Add(Step::kClose, end.kind);
      }
      break;
    case 'F':
      if (StartsWithKeyword(s, "FOR"))
        steps.Add(Step::kOpen, BlockKind::kFor);
      else if (StartsWithKeyword(s, "FUNCTION"))
        steps.Add(Step::kOpen, BlockKind::kFunction);
      break;
    case 'I':
      if (StartsWithKeyword(s, "IF")) {
        if (last && EndsWithKeyword(s, "THEN")) {
          steps.Add(Step::kOpen, BlockKind::kIf);
        } else {
          return false;
        }
      }
      break;
    case 'L':
      if (StartsWithKeyword(s, "LOOP")) steps.Add(Step::kClose, BlockKind::kDo);
      break;
    case 'N':
      if (StartsWithKeyword(s, "NEXT")) {
        const size_t n = NextCount(After(s, 4));
        for (size_t i = 0; i < n; ++i) steps.Add(Step::kClose, BlockKind::kFor);
      }
      break;
    case 'S':
      if (StartsWithKeyword(s, "SELECT"))
        steps.Add(Step::kOpen, BlockKind::kSelect);
      else if (StartsWithKeyword(s, "SUB"))
        steps.Add(Step::kOpen, BlockKind::kSub);
      break;
    case 'T':
      if (StartsWithKeyword(s, "TYPE")) steps.Add(Step::kOpen, BlockKind::kType);
      break;
    case 'W':
      if (StartsWithKeyword(s, "WHILE"))
        steps.Add(Step::kOpen, BlockKind::kWhile);
      else if (StartsWithKeyword(s, "WEND"))
        steps.Add(Step::kClose, BlockKind::kWhile);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

size_t ReadSteps(std::string_view code, Step* out, size_t room) {
  Steps steps{out, room};
  const char* const p = code.data();
  const size_t n = code.size();
  size_t start = 0;
  // A line number before the first statement.
  {
    size_t i = 0;
    while (i < n && (IsBlank(p[i]))) ++i;
    size_t digits = i;
    while (digits < n && p[digits] >= '0' && p[digits] <= '9') ++digits;
    if (digits > i && (digits == n || IsBlank(p[digits]))) start = digits;
  }
  bool in_string = false;
  size_t i = start;
  for (;;) {
    // The statement's end: a colon outside strings, or the end of the code.
    while (i < n) {
      i += byte_scan::FindAnyOf(p + i, n - i, '"', ':', ':');
      if (i == n) break;
      if (p[i] == '"') {
        in_string = !in_string;
        ++i;
        continue;
      }
      if (!in_string) break;
      ++i;
    }
    const std::string_view statement = TrimEnd(SkipBlanks(code.substr(start, i - start)));
    const bool last = i >= n;
    if (!statement.empty() && !ReadStatement(statement, last, steps)) break;
    if (last) break;
    start = ++i;
  }
  return steps.count;
}

LineShape ShapeOf(std::string_view code) {
  LineShape shape;
  shape.count = static_cast<uint32_t>(ReadSteps(code, shape.steps, LineShape::kRoom));
  return shape;
}
