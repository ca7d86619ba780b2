#include "indent/line_reindenter.h"

#include <cstring>

#include "base/basic_keywords.h"
#include "indent/format_error.h"

namespace {

constexpr long kLongestText = 32767;
constexpr int kCommentGrid = 16;
constexpr int kCommentLineExtra = 2;

long Blanks(long width, long levels) {
  long count = width * levels;
  if (count > 32767 || count < -32768) throw FormatError{FormatError::kOverflow};
  return count;
}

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

LineReindenter::Placement LineReindenter::Place(const ClassifiedLine& line) const {
  return PlaceAt(line, width_, level_, line.parts.code.empty() ? StatementClass::kPlain : line.kind);
}

LineReindenter::Placement LineReindenter::PlaceAt(const ClassifiedLine& line, long w, long L,
                                                  StatementClass kind) {
  const LineParts& parts = line.parts;
  const long change = parts.code.empty() ? 0 : kind == StatementClass::kOpener ? 1 : kind == StatementClass::kCloser ? -1 : 0;
  if (L > 32767) throw FormatError{FormatError::kOverflow};
  if (L + change > 32767) throw FormatError{FormatError::kOverflow};
  long blanks;
  if (parts.code.empty()) {
    blanks = Blanks(w, L);
    if (blanks + kCommentLineExtra > 32767) throw FormatError{FormatError::kOverflow};
    blanks += kCommentLineExtra;
  } else {
    // A continuation and a closer stand at the block's level, an opener
    // at the level it opens, any other statement one level in.
    const bool at_level = kind == StatementClass::kContinuation || kind == StatementClass::kCloser;
    blanks = Blanks(w, at_level ? L : L + 1);
  }
  const int16_t new_level = static_cast<int16_t>(L + change);

  long length = blanks + static_cast<long>(parts.code.size());
  long gap = 0;
  if (!parts.comment.empty() && !parts.code.empty())
    gap = kCommentGrid - length % kCommentGrid;
  if (line.lead + length + gap + static_cast<long>(parts.comment.size()) > kLongestText)
    throw FormatError{FormatError::kLineTooLong};
  return {static_cast<size_t>(blanks), static_cast<size_t>(gap), new_level};
}

size_t LineReindenter::Build(const ClassifiedLine& line, const Placement& place, size_t blanks,
                             char* o) {
  // In one piece: the blanks, the code, the gap and the comment.
  const LineParts& parts = line.parts;
  // A byte-order mark first, where the line had it.
  std::memcpy(o, line.text.data(), line.lead);
  o += line.lead;
  const size_t comment_at = blanks + parts.code.size() + place.gap;
  std::memset(o, ' ', blanks);
  // An empty part may have no data pointer at all, which memcpy must not see.
  if (!parts.code.empty()) std::memcpy(o + blanks, parts.code.data(), parts.code.size());
  std::memset(o + blanks + parts.code.size(), ' ', place.gap);
  if (!parts.comment.empty()) std::memcpy(o + comment_at, parts.comment.data(), parts.comment.size());
  return line.lead + comment_at + parts.comment.size();
}

void LineReindenter::FollowLine(const ClassifiedLine& line) {
  const long after = static_cast<long>(level_) + LevelChange(line);
  if (after > 32767) throw FormatError{FormatError::kOverflow};
  level_ = static_cast<int16_t>(after);
}

size_t LineReindenter::ReindentAtStandInto(const ClassifiedLine& line, int indent_width, char* out) {
  // Every code line stands like a plain statement at its level; a branch
  // with nothing open is given -1, and so stands at column 1.
  const Placement place = PlaceAt(line, indent_width, line.stand, StatementClass::kPlain);
  return Build(line, place, line.flush_left ? 0 : place.blanks, out);
}

size_t LineReindenter::ReindentLineInto(const ClassifiedLine& line, char* out) {
  const Placement place = Place(line);
  const size_t length = Build(line, place, line.flush_left ? 0 : place.blanks, out);
  level_ = place.level_after;
  return length;
}
