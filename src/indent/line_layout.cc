#include "indent/line_layout.h"

#include <cstring>
#include <string>

#include "indent/kept_regions.h"
#include "indent/meaning_check.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

bool IsBlank(const ClassifiedLine& line) { return line.parts.code.empty() && line.parts.comment.empty(); }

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

// The loop for one reading, with or without a keyword case and regions
// kept as written: the options that decide how each line is laid out are
// settled once, before the first line, not on every line.
template <bool kStructure, bool kCasing, bool kMarked>
void LayOut(const LayoutInput& input, const LayoutOptions& options, LaidOutRun& out) {
  const std::span<const ClassifiedLine> lines = input.lines;
  char* const buffer = input.buffer;
  const size_t fill = input.fill;
  const LastLine last_line = input.last_line;
  bool in_region = input.state.in_region;
  out.rows.clear();
  out.breaks.clear();
  out.error.reset();
  LineReindenter reindenter(options.indent_width, input.state.level);
  const bool empty_blank_lines = options.blank_lines == BlankLines::kEmpty;
  const bool marker_lines = options.breaks == NestingBreaks::kMarkerLine;
  // The line end: both bytes are stored after each line (one or none past
  // a shorter end is written over by the next line), not copied by a call.
  const size_t end_size = options.line_end.size();
  char end_bytes[2] = {'\n', '\n'};
  if (end_size > 0) end_bytes[0] = options.line_end[0];
  if (end_size > 1) end_bytes[1] = options.line_end[1];
  uint16_t end_pair;
  std::memcpy(&end_pair, end_bytes, 2);
  const LayoutFaultForTests fault = g_layout_fault_for_tests;
  // Blank lines written empty or the tests' seam: on most runs neither.
  const bool after_line = empty_blank_lines || fault;
  std::string cased_text;  // the line with its keywords cased
  const size_t marker_length = std::strlen(kNestingErrorMarker);
  // Kept here rather than in `out` while the lines are written, so that
  // the bytes stored into the buffer need not be taken for changes of it.
  size_t size = 0;
  // Ends the row of `length` characters written at buffer + size.
  const auto ended = [&](size_t length, size_t line, bool marker) {
    char* const text = buffer + size;
    std::memcpy(text + length, &end_pair, 2);
    size += length + end_size;
    out.rows.push_back({std::string_view(text, length), static_cast<uint32_t>(line), marker});
  };
  size_t i = input.from;
  // As each line is put out: the line, then, if the nesting broke there,
  // what the front door does at a break.
  for (; i < lines.size() && size < fill; ++i) {
    const ClassifiedLine& line = lines[i];
    char* const at = buffer + size;
    size_t length;
    bool region_after = in_region;
    const bool as_written = kMarked && KeptAsWritten(line, region_after);
    try {
      // The level moves on even where the text is not the laid-out one.
      if (as_written) {
        if (!kStructure) reindenter.FollowLine(line);
        length = line.text.size();
        if (length) std::memcpy(at, line.text.data(), length);
      } else if constexpr (kCasing) {
        const ClassifiedLine cased = Cased(line, options, cased_text);
        length = kStructure ? LineReindenter::ReindentAtStandInto(cased, options.indent_width, at)
                            : reindenter.ReindentLineInto(cased, at);
      } else if constexpr (kStructure) {
        length = LineReindenter::ReindentAtStandInto(line, options.indent_width, at);
      } else {
        length = reindenter.ReindentLineInto(line, at);
      }
    } catch (const FormatError& error) {
      out.error = error;
      break;
    }
    // A blank line keeps only the byte-order mark it may begin with.
    if (after_line) {
      if (empty_blank_lines && !as_written && IsBlank(line)) length = line.lead;
      if (fault) fault(at, length, i);
    }
    if (!KeepsMeaning(line.text, std::string_view(at, length), kCasing)) {
      out.error = FormatError{FormatError::kMeaningChanged};
      break;
    }
    in_region = region_after;
    ended(length, i, false);
    // The structure's faults are the front door's to report.
    if constexpr (kStructure) continue;

    const bool is_last = i + 1 == lines.size();
    const int level_there = reindenter.level();
    // Most lines: not the last, and the level not below 0.
    if (level_there >= 0 && !is_last) continue;
    if (is_last && last_line == LastLine::kUnchecked) continue;
    if (!reindenter.CheckNesting(is_last && last_line == LastLine::kEndsProgram)) continue;
    out.breaks.push_back({i, level_there});
    if (marker_lines) {
      std::memcpy(buffer + size, kNestingErrorMarker, marker_length);
      ended(marker_length, i, true);
    }
  }
  out.size = size;
  out.lines_done = i;
  out.state = {reindenter.level(), in_region};
}

template <bool kStructure>
void LayOutRead(const LayoutInput& input, const LayoutOptions& options, LaidOutRun& out) {
  const bool casing = options.keyword_case != KeywordCase::kKeep;
  const bool marked = options.regions == KeptRegions::kMarked;
  if (casing) {
    if (marked) return LayOut<kStructure, true, true>(input, options, out);
    return LayOut<kStructure, true, false>(input, options, out);
  }
  if (marked) return LayOut<kStructure, false, true>(input, options, out);
  LayOut<kStructure, false, false>(input, options, out);
}

}  // namespace

void LayOutLines(const LayoutInput& input, const LayoutOptions& options, LaidOutRun& out) {
  if (options.reading == SourceReading::kStructure) return LayOutRead<true>(input, options, out);
  LayOutRead<false>(input, options, out);
}
