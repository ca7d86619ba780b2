#ifndef ZUNDREL_INDENT_LINE_REINDENTER_H_
#define ZUNDREL_INDENT_LINE_REINDENTER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/short_runs.h"
#include "indent/line_splitter.h"
#include "indent/statement_classifier.h"

// What a line is, found from its text alone, ahead of the lines before it:
// laying it out needs only the level they leave.
struct ClassifiedLine {
  std::string_view text;                           // the whole line, as read
  LineParts parts;                                 // views into the line
  StatementClass kind = StatementClass::kPlain;    // of the code part, when there is one
  bool flush_left = false;  // the flush-left rules take its leading blanks
  // The bytes of a byte-order mark the first line of a file begins with
  // (0 or 3): kept at the start of the line as they are, and no part of
  // its first statement.
  uint8_t lead = 0;
  // Read for the structure (SourceReading::kStructure), the caller gives
  // where the line stands: for a line with code, the structure's `stand`
  // (-1 for a branch with nothing open); for one without, the blocks open
  // there. The DOS reading counts its own level and never looks here.
  int32_t stand = 0;
};
// `first_line`: the file's first line, which may begin with a byte-order mark.
ClassifiedLine ClassifyLine(std::string_view line, SourceReading reading = SourceReading::kDos,
                            bool first_line = false);
// The same for lines one after another, into `out` (room for as many):
// the first of them is the file's first line when `starts_file`. With
// AVX2 (and BMI1 and BMI2) where the processor has them (looked up once,
// at run time), else SSE2, else a byte at a time.
void ClassifyLines(std::span<const std::string_view> lines, SourceReading reading, bool starts_file,
                   ClassifiedLine* out);
// Each way of classifying, to compare; one the processor lacks is not
// given (nullptr). All give the same lines.
using ClassifyFunction = void (*)(std::span<const std::string_view> lines, SourceReading reading,
                                  bool starts_file, ClassifiedLine* out);
ClassifyFunction ScalarClassify();
ClassifyFunction Sse2Classify();
ClassifyFunction Avx2Classify();

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The flush-left rules, decided from the pieces of the line: comment lines
// that start with an apostrophe, labels (a line ending in a colon), END
// alone and the lines beginning with SUB, FUNCTION, END SUB, END FUNCTION,
// DECLARE or DIM go to column 1. Read as the DOS program read them, the
// words are matches of the line's first letters in upper case (SUBTOTAL = 5
// goes to column 1); read for the structure, whole words in any case.
bool FlushesLeft(const LineParts& parts, SourceReading reading = SourceReading::kDos);

// What the line does to the level: +1 for a block it opens, -1 for one
// it closes, else 0.
inline int LevelChange(const ClassifiedLine& line) {
  if (line.parts.code.empty()) return 0;
  if (line.kind == StatementClass::kOpener) return 1;
  if (line.kind == StatementClass::kCloser) return -1;
  return 0;
}

// Lays out one line after another: the leading blanks rebuilt from the
// nesting level, w blanks a level with statements outside every block at
// w, a comment line 2 blanks further in, a trailing comment started on the
// 16-column grid, and no leading blanks for a flush-left line.
class LineReindenter {
 public:
  // From level 0, or from `level` (0 to 32767) for a part of a file
  // whose earlier lines leave it there.
  explicit LineReindenter(int indent_width, int level = 0)
      : width_(indent_width), level_(static_cast<int16_t>(level)) {}

  // The line laid out at the current level, which it then moves on,
  // written at `out`, which has room for kLineRoom characters (the line
  // and the few bytes past it that its blanks may be written over);
  // returns its length. Throws FormatError. Always inline, as the layout
  // loop runs it on every line.
  static constexpr size_t kLongestLine = 32767;
  static constexpr size_t kLineRoom = kLongestLine + short_runs::kRunSpill;
  [[gnu::always_inline]] size_t ReindentLineInto(const ClassifiedLine& line, char* out) {
    const Placement place = PlaceAt(line, width_, level_, line.kind);
    const size_t length = Build(line, place, line.flush_left ? 0 : place.blanks, out);
    level_ = place.level_after;
    return length;
  }
  // Moves the level on as laying out the line would, for a line that is
  // written as it was. Throws FormatError when the level passes 32767.
  void FollowLine(const ClassifiedLine& line);
  // The line laid out at the level it was given (ClassifiedLine::stand),
  // w blanks a level, at `out` (room for kLineRoom characters); returns its
  // length. Throws FormatError.
  [[gnu::always_inline]] static size_t ReindentAtStandInto(const ClassifiedLine& line, int indent_width, char* out) {
    // Every code line stands like a plain statement at its level; a branch
    // with nothing open is given -1, and so stands at column 1.
    const Placement place = PlaceAt(line, indent_width, line.stand, StatementClass::kPlain);
    return Build(line, place, line.flush_left ? 0 : place.blanks, out);
  }

  // After a line has been put out: true when the nesting broke there, the
  // level being below 0, or blocks being open after the last line. The
  // level then starts again from 0.
  bool CheckNesting(bool last_line) {
    if (level_ < 0 || (level_ != 0 && last_line)) {
      level_ = 0;
      return true;
    }
    return false;
  }

  int level() const { return level_; }

 private:
  // Where the pieces of a line go; throws FormatError.
  struct Placement {
    size_t blanks;
    size_t gap;
    int16_t level_after;
  };
  // `kind` counts only for a line with code.
  static Placement PlaceAt(const ClassifiedLine& line, long width, long level, StatementClass kind);
  // Writes the line with `blanks` leading blanks; returns its length.
  static size_t Build(const ClassifiedLine& line, const Placement& place, size_t blanks, char* out);
  [[noreturn]] static void Overflow();
  [[noreturn]] static void TooLong();

  long width_;
  int16_t level_ = 0;
};

[[gnu::always_inline]] inline LineReindenter::Placement LineReindenter::PlaceAt(const ClassifiedLine& line, long w, long L,
                                                         StatementClass kind) {
  constexpr long kLongestText = 32767;
  constexpr long kCommentGrid = 16;
  constexpr long kCommentLineExtra = 2;
  const LineParts& parts = line.parts;
  const bool code = !parts.code.empty();
  // From the class's value, without a branch for each: an opener moves
  // the level up, a closer down; a continuation and a closer stand at the
  // block's level, an opener at the level it opens, any other statement
  // one level in. A comment line stands 2 further in than the level.
  static_assert(static_cast<int>(StatementClass::kContinuation) == -2 &&
                static_cast<int>(StatementClass::kCloser) == -1 && static_cast<int>(StatementClass::kPlain) == 0 &&
                static_cast<int>(StatementClass::kOpener) == 1);
  const long k = code ? static_cast<long>(kind) : -2;
  const long change = static_cast<long>(k == 1) - static_cast<long>(k == -1);
  if (L > 32767 || L + change > 32767) Overflow();
  // The blanks: w a level, 32767 at the most.
  long blanks = w * (L + static_cast<long>(k >= 0));
  if (blanks > 32767 || blanks < -32768) Overflow();
  if (!code) {
    if (blanks + kCommentLineExtra > 32767) Overflow();
    blanks += kCommentLineExtra;
  }
  const long length = blanks + static_cast<long>(parts.code.size());
  long gap = 0;
  if (!parts.comment.empty() && code) gap = kCommentGrid - length % kCommentGrid;
  if (line.lead + length + gap + static_cast<long>(parts.comment.size()) > kLongestText) TooLong();
  return {static_cast<size_t>(blanks), static_cast<size_t>(gap), static_cast<int16_t>(L + change)};
}

[[gnu::always_inline]] inline size_t LineReindenter::Build(const ClassifiedLine& line, const Placement& place, size_t blanks,
                                                            char* o) {
  // Read before the first byte is written, which could be any of them.
  const char* const text = line.text.data();
  const size_t lead = line.lead;
  const std::string_view code = line.parts.code, comment = line.parts.comment;
  const size_t gap = place.gap;
  // In one piece: the blanks, the code, the gap and the comment, each
  // written over what spilled past the one before. A byte-order mark
  // first, where the line had it.
  // Most lines have code and no comment.
  if (lead) short_runs::Copy(o, text, lead);
  short_runs::FillBlanks(o + lead, blanks);
  if (!code.empty()) short_runs::Copy(o + lead + blanks, code.data(), code.size());
  const size_t comment_at = lead + blanks + code.size() + gap;
  if (comment.empty()) return comment_at;
  // 1 to 16 blanks.
  if (gap) short_runs::FillBlanks(o + comment_at - gap, gap);
  short_runs::Copy(o + comment_at, comment.data(), comment.size());
  return comment_at + comment.size();
}

#endif  // ZUNDREL_INDENT_LINE_REINDENTER_H_
