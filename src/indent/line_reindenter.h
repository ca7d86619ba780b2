#ifndef ZUNDREL_INDENT_LINE_REINDENTER_H_
#define ZUNDREL_INDENT_LINE_REINDENTER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "indent/line_splitter.h"
#include "indent/statement_classifier.h"

class Dos;

// The comment line written after a line where the nesting broke.
extern const char* const kNestingErrorMarker;

// Rebuilds the line's leading blanks from the nesting level, w blanks a
// level with statements outside every block at w, and starts a trailing
// comment on the 16-column grid. Updates the level. RunError 6 when a
// blank count passes 32767, 14 when the line would grow past the longest
// text.
void ReindentLine(std::string& line, const int16_t& IndentWidth,
                  int16_t& level);

// The two halves of that work. What a line is can be found from its text
// alone, ahead of the lines before it; laying it out needs the level they
// leave.
struct ClassifiedLine {
  LineParts parts;           // views into the line
  StatementClass kind = Plain;  // of the code part, when there is one
  bool flush_left = false;   // the flush-left rules take its leading blanks
};
ClassifiedLine ClassifyLine(std::string_view line);
// Returns the number of leading blanks laid out.
size_t LayOutLine(const ClassifiedLine& line, const int16_t& IndentWidth,
                  int16_t& level, std::string& out);

// Comment lines, labels (a line ending in a colon), END alone and the lines
// beginning with SUB, FUNCTION, END SUB, END FUNCTION, DECLARE or DIM go to
// column 1.
void ApplyFlushLeftRules(std::string& line);
// How many leading blanks those rules take from the line: all of them or
// none.
size_t FlushLeftCut(std::string_view line);
// The same decision from the pieces of the line, before it is laid out.
bool FlushesLeft(const LineParts& parts);

// After a line has been written: a level below 0, or open blocks after the
// last line, sound two tones and put the marker line out through `emit`,
// and the level starts again from 0.
void CheckNesting(int16_t& level, bool last_line, Dos& dos,
                  const std::function<void(const std::string&)>& emit);

#endif  // ZUNDREL_INDENT_LINE_REINDENTER_H_
