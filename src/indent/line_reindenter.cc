#include "indent/line_reindenter.h"

#include "base/basic_keywords.h"
#include "indent/format_error.h"

namespace {

// The rules on T, the line without its leading blanks: `t` starts with
// T, `last` is T's last non-blank character, `end_alone` tells whether T
// is END and trailing blanks.
bool FlushLeftRuleHolds(std::string_view t, char last, bool end_alone) {
  if (last == ':') return true;
  // Only a few first characters can start a flush-left line.
  switch (t[0]) {
    case '\'':
      return true;
    case 'S':
      return t.starts_with("SUB");
    case 'F':
      return t.starts_with("FUNCTION");
    case 'E':
      return t.starts_with("END SUB") || t.starts_with("END FUNCTION") || end_alone;
    case 'D':
      return t.starts_with("DECLARE") || t.starts_with("DIM");
    default:
      return false;
  }
}

// The same rules read for the structure: whole words in any letter case.
bool FlushLeftWordsHold(std::string_view t, char last, bool end_alone) {
  using basic_keywords::StartsWithKeyword;
  using basic_keywords::StartsWithKeywords;
  if (last == ':') return true;
  switch (UpperAscii(t[0])) {
    case '\'':
      return true;
    case 'S':
      return StartsWithKeyword(t, "SUB");
    case 'F':
      return StartsWithKeyword(t, "FUNCTION");
    case 'E':
      return end_alone || StartsWithKeywords(t, "END", "SUB") || StartsWithKeywords(t, "END", "FUNCTION");
    case 'D':
      return StartsWithKeyword(t, "DECLARE") || StartsWithKeyword(t, "DIM");
    default:
      return false;
  }
}

}  // namespace

ClassifiedLine ClassifyLine(std::string_view line, SourceReading reading, bool first_line) {
  ClassifiedLine classified;
  classified.text = line;
  if (first_line && line.starts_with(kByteOrderMark)) {
    classified.lead = static_cast<uint8_t>(kByteOrderMark.size());
    line.remove_prefix(kByteOrderMark.size());
  }
  classified.parts = SplitCodeAndComment(line, reading);
  if (!classified.parts.code.empty())
    classified.kind = ClassifyStatement(classified.parts.code, classified.parts.first_word);
  classified.flush_left = FlushesLeft(classified.parts, reading);
  return classified;
}

int LevelChange(const ClassifiedLine& line) {
  if (line.parts.code.empty()) return 0;
  if (line.kind == StatementClass::kOpener) return 1;
  if (line.kind == StatementClass::kCloser) return -1;
  return 0;
}

bool FlushesLeft(const LineParts& parts, SourceReading reading) {
  // The laid-out line without its leading blanks starts with the code, or
  // the comment when there is no code, and ends with the comment, or the
  // code when there is no comment. The gap between them cannot complete a
  // keyword, as a comment starts with an apostrophe or REM.
  const auto holds = reading == SourceReading::kDos ? FlushLeftRuleHolds : FlushLeftWordsHold;
  if (parts.code.empty()) {
    if (parts.comment.empty()) return false;
    return holds(parts.comment, parts.comment.back(), false);
  }
  if (parts.comment.empty()) {
    const bool end_alone =
        reading == SourceReading::kDos ? parts.code == "END" : SameIgnoringCase(parts.code, "END");
    return holds(parts.code, parts.code.back(), end_alone);
  }
  return holds(parts.code, parts.comment.back(), false);
}

void LineReindenter::Overflow() { throw FormatError{FormatError::kOverflow}; }

void LineReindenter::TooLong() { throw FormatError{FormatError::kLineTooLong}; }

void LineReindenter::FollowLine(const ClassifiedLine& line) {
  const long after = static_cast<long>(level_) + LevelChange(line);
  if (after > 32767) throw FormatError{FormatError::kOverflow};
  level_ = static_cast<int16_t>(after);
}
