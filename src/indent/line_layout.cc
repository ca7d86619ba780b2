#include "indent/line_layout.h"

#include <cstring>

#include "indent/kept_regions.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

bool IsBlank(const ClassifiedLine& line) { return line.parts.code.empty() && line.parts.comment.empty(); }

// Ends the row of `length` characters written at the end of the buffer.
void Ended(const LayoutOptions& options, char* buffer, size_t length, uint32_t line, bool marker,
           LaidOutRun& out) {
  char* const text = buffer + out.size;
  std::memcpy(text + length, options.line_end.data(), options.line_end.size());
  out.size += length + options.line_end.size();
  out.rows.push_back({std::string_view(text, length), line, marker});
}

}  // namespace

void LayOutLines(std::span<const ClassifiedLine> lines, size_t from, int level, LastLine last_line,
                 const LayoutOptions& options, char* buffer, size_t fill, LaidOutRun& out,
                 bool in_region) {
  out.size = 0;
  out.rows.clear();
  out.breaks.clear();
  out.error.reset();
  LineReindenter reindenter(options.indent_width, level);
  const size_t marker_length = std::strlen(kNestingErrorMarker);
  size_t i = from;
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
        reindenter.FollowLine(line);
        length = line.text.size();
        if (length) std::memcpy(buffer + out.size, line.text.data(), length);
      } else {
        length = reindenter.ReindentLineInto(line, buffer + out.size);
      }
    } catch (const FormatError& error) {
      out.error = error;
      break;
    }
    in_region = region_after;
    if (!as_written && options.blank_lines == BlankLines::kEmpty && IsBlank(line)) length = 0;
    Ended(options, buffer, length, static_cast<uint32_t>(i), false, out);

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
  out.level = reindenter.level();
  out.in_region = in_region;
}
