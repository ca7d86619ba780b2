#ifndef ZUNDREL_INDENT_LINE_REINDENTER_H_
#define ZUNDREL_INDENT_LINE_REINDENTER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
// AVX2 where the processor has it (looked up once, at run time), else
// SSE2, else a byte at a time.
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
  // written at `out`, which has room for kLongestLine characters; returns
  // its length. Throws FormatError.
  static constexpr size_t kLongestLine = 32767;
  size_t ReindentLineInto(const ClassifiedLine& line, char* out);
  // Moves the level on as laying out the line would, for a line that is
  // written as it was. Throws FormatError when the level passes 32767.
  void FollowLine(const ClassifiedLine& line);
  // The line laid out at the level it was given (ClassifiedLine::stand),
  // w blanks a level, at `out`; returns its length. Throws FormatError.
  static size_t ReindentAtStandInto(const ClassifiedLine& line, int indent_width, char* out);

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
  Placement Place(const ClassifiedLine& line) const;
  static Placement PlaceAt(const ClassifiedLine& line, long width, long level, StatementClass kind);
  // Writes the line with `blanks` leading blanks; returns its length.
  static size_t Build(const ClassifiedLine& line, const Placement& place, size_t blanks, char* out);

  long width_;
  int16_t level_ = 0;
};

#endif  // ZUNDREL_INDENT_LINE_REINDENTER_H_
