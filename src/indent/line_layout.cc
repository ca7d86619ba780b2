#include "indent/line_layout.h"

#include <cstring>
#include <string>

#include "indent/kept_regions.h"
#include "indent/meaning_check.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

bool IsBlank(const ClassifiedLine& line) { return line.parts.code.empty() && line.parts.comment.empty(); }

// Ends the row of `length` characters written at the end of the buffer.
inline void Ended(const LayoutOptions& options, char* buffer, size_t length, uint32_t line, bool marker,
           LaidOutRun& out) {
  char* const text = buffer + out.size;
  // One or two bytes: stored, not copied by a call.
  const std::string_view end = options.line_end;
  if (!end.empty()) text[length] = end[0];
  if (end.size() > 1) text[length + 1] = end[1];
  out.size += length + options.line_end.size();
  out.rows.push_back({std::string_view(text, length), line, marker});
}

// A view of `text` at the place `part` has in `line`.
std::string_view Rebased(std::string_view part, std::string_view line, const std::string& text) {
  if (part.empty()) return part;
  return std::string_view(text.data() + (part.data() - line.data()), part.size());
}

// The line with its keywords in `keyword_case`, into `text`: the same
// pieces at the same places (the case moves no byte), and the flush-left
// rules, which read letters, applied to the new letters.
ClassifiedLine Cased(const ClassifiedLine& line, const LayoutOptions& options, std::string& text) {
  text.assign(line.text);
  // A byte-order mark before the first line is none of its statement.
  SetKeywordCase(text.data() + line.lead, text.size() - line.lead, options.keyword_case, options.no_prefix);
  ClassifiedLine cased = line;
  cased.text = text;
  cased.parts.code = Rebased(line.parts.code, line.text, text);
  cased.parts.comment = Rebased(line.parts.comment, line.text, text);
  cased.parts.first_word = Rebased(line.parts.first_word, line.text, text);
  cased.flush_left = FlushesLeft(cased.parts, options.reading);
  return cased;
}

}  // namespace

void LayOutLines(const LayoutInput& input, const LayoutOptions& options, LaidOutRun& out) {
  const std::span<const ClassifiedLine> lines = input.lines;
  char* const buffer = input.buffer;
  const size_t fill = input.fill;
  const LastLine last_line = input.last_line;
  bool in_region = input.state.in_region;
  out.size = 0;
  out.rows.clear();
  out.breaks.clear();
  out.error.reset();
  LineReindenter reindenter(options.indent_width, input.state.level);
  const bool structure = options.reading == SourceReading::kStructure;
  const bool casing = options.keyword_case != KeywordCase::kKeep;
  std::string cased_text;  // the line with its keywords cased
  const size_t marker_length = std::strlen(kNestingErrorMarker);
  size_t i = input.from;
  // As each line is put out: the line, then, if the nesting broke there,
  // what the front door does at a break.
  for (; i < lines.size() && out.size < fill; ++i) {
    const ClassifiedLine& line = lines[i];
    size_t length;
    bool region_after = in_region;
    const bool as_written = options.regions == KeptRegions::kMarked && KeptAsWritten(line, region_after);
    try {
      // The level moves on even where the text is not the laid-out one.
      if (as_written) {
        if (!structure) reindenter.FollowLine(line);
        length = line.text.size();
        if (length) std::memcpy(buffer + out.size, line.text.data(), length);
      } else if (casing) {
        const ClassifiedLine cased = Cased(line, options, cased_text);
        length = structure ? LineReindenter::ReindentAtStandInto(cased, options.indent_width, buffer + out.size)
                           : reindenter.ReindentLineInto(cased, buffer + out.size);
      } else if (structure) {
        length = LineReindenter::ReindentAtStandInto(line, options.indent_width, buffer + out.size);
      } else {
        length = reindenter.ReindentLineInto(line, buffer + out.size);
      }
    } catch (const FormatError& error) {
      out.error = error;
      break;
    }
    // A blank line keeps only the byte-order mark it may begin with.
    if (!as_written && options.blank_lines == BlankLines::kEmpty && IsBlank(line)) length = line.lead;
    if (g_layout_fault_for_tests) g_layout_fault_for_tests(buffer + out.size, length, i);
    if (!KeepsMeaning(line.text, std::string_view(buffer + out.size, length), casing)) {
      out.error = FormatError{FormatError::kMeaningChanged};
      break;
    }
    in_region = region_after;
    Ended(options, buffer, length, static_cast<uint32_t>(i), false, out);
    // The structure's faults are the front door's to report.
    if (structure) continue;

    const bool is_last = i + 1 == lines.size();
    if (is_last && last_line == LastLine::kUnchecked) continue;
    const int level_there = reindenter.level();
    if (!reindenter.CheckNesting(is_last && last_line == LastLine::kEndsProgram)) continue;
    out.breaks.push_back({i, level_there});
    if (options.breaks == NestingBreaks::kMarkerLine) {
      std::memcpy(buffer + out.size, kNestingErrorMarker, marker_length);
      Ended(options, buffer, marker_length, static_cast<uint32_t>(i), true, out);
    }
  }
  out.lines_done = i;
  out.state = {reindenter.level(), in_region};
}
