#include "driver/line_layout.h"

#include <cstring>

#include "host/screen.h"
#include "indent/format_error.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

// A laid-out line is blanks around its code and comment: a plain row when
// it fits into one and they have no control characters. Looked for in the
// pieces, which are not being written.
bool IsPlainRow(const LineParts& parts, size_t length) {
  return length <= static_cast<size_t>(Screen::kColumns) && Screen::IsPlainRow(parts.code) &&
         Screen::IsPlainRow(parts.comment);
}

// The line of `length` characters just written at the end of `out`.
void Ended(LaidOutLines& out, size_t length, bool plain) {
  char* const line = out.data.get() + out.size;
  line[length] = '\r';
  line[length + 1] = '\n';
  out.size += length + 2;
  if (!plain) out.not_plain.push_back(static_cast<uint32_t>(out.rows.size()));
  out.rows.push_back(std::string_view(line, length));
}

}  // namespace

void LayOutLines(std::span<const ClassifiedLine> lines, size_t from, int level, int indent_width,
                 LastLine last_line, LaidOutLines& out) {
  out.size = 0;
  out.rows.clear();
  out.not_plain.clear();
  out.markers.clear();
  out.error = nullptr;
  out.last = false;
  LineReindenter reindenter(indent_width, level);
  size_t i = from;
  // As the pass would put out each line: the line, then, if the nesting
  // broke there, the marker.
  for (; i < lines.size() && out.size < LaidOutLines::kBytes; ++i) {
    try {
      const size_t length = reindenter.ReindentLineInto(lines[i], out.data.get() + out.size);
      Ended(out, length, IsPlainRow(lines[i].parts, length));
    } catch (const FormatError&) {
      out.error = std::current_exception();
      break;
    }
    const bool is_last = i + 1 == lines.size();
    if (is_last && last_line == LastLine::kUnchecked) continue;
    if (reindenter.CheckNesting(is_last && last_line == LastLine::kEndsProgram)) {
      out.markers.push_back(static_cast<uint32_t>(out.rows.size()));
      const size_t length = std::strlen(kNestingErrorMarker);
      std::memcpy(out.data.get() + out.size, kNestingErrorMarker, length);
      Ended(out, length, true);
    }
  }
  out.lines_done = i;
  out.level = reindenter.level();
}
