#include "driver/line_layout.h"

#include <cstring>

#include "indent/format_error.h"
#include "platform/screen.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

constexpr size_t kLongestLine = 32767;
constexpr size_t kLineEnd = 2;

void Append(LaidOutLines& out, std::string_view line) {
  const size_t at = out.bytes.size();
  out.bytes.append(line);
  out.bytes.append("\r\n", kLineEnd);
  if (!Screen::IsPlainRow(line)) out.not_plain.push_back(static_cast<uint32_t>(out.rows.size()));
  out.rows.push_back(std::string_view(out.bytes).substr(at, line.size()));
}

}  // namespace

LaidOutLines::LaidOutLines() {
  bytes.reserve(kBytes + kLongestLine + std::strlen(kNestingErrorMarker) + 2 * kLineEnd);
}

void LayOutLines(std::span<const ClassifiedLine> lines, size_t from, int level, int indent_width,
                 LastLine last_line, LaidOutLines& out) {
  out.bytes.clear();
  out.rows.clear();
  out.not_plain.clear();
  out.markers.clear();
  out.error = nullptr;
  out.last = false;
  LineReindenter reindenter(indent_width, level);
  size_t i = from;
  // As the pass would put out each line: the line, then, if the nesting
  // broke there, the marker.
  for (; i < lines.size() && out.bytes.size() < LaidOutLines::kBytes; ++i) {
    try {
      Append(out, reindenter.ReindentLine(lines[i]));
    } catch (const FormatError&) {
      out.error = std::current_exception();
      break;
    }
    const bool is_last = i + 1 == lines.size();
    if (is_last && last_line == LastLine::kUnchecked) continue;
    if (reindenter.CheckNesting(is_last && last_line == LastLine::kEndsProgram)) {
      out.markers.push_back(static_cast<uint32_t>(out.rows.size()));
      Append(out, kNestingErrorMarker);
    }
  }
  out.lines_done = i;
  out.level = reindenter.level();
}
