#include "driver/line_layout.h"

#include "host/screen.h"

namespace {

// A laid-out line is blanks around its code and comment: a plain row when
// it fits into one and they have no control characters. Looked for in the
// pieces, which are not being written.
bool IsPlainRow(const LineParts& parts, size_t length) {
  return length <= static_cast<size_t>(Screen::kColumns) && Screen::IsPlainRow(parts.code) &&
         Screen::IsPlainRow(parts.comment);
}

}  // namespace

void LayOutLines(std::span<const ClassifiedLine> lines, size_t from, int level, int indent_width,
                 LastLine last_line, LaidOutLines& out) {
  LayoutOptions options;
  options.indent_width = indent_width;
  LayOutLines(lines, from, level, last_line, options, out.data.get(), LaidOutLines::kBytes, out.run);
  out.size = out.run.size;
  out.rows.clear();
  out.not_plain.clear();
  out.markers.clear();
  out.last = false;
  out.error = out.run.error ? std::make_exception_ptr(*out.run.error) : nullptr;
  for (const LaidOutRow& row : out.run.rows) {
    const uint32_t index = static_cast<uint32_t>(out.rows.size());
    if (row.marker)
      out.markers.push_back(index);
    else if (!IsPlainRow(lines[row.line].parts, row.text.size()))
      out.not_plain.push_back(index);
    out.rows.push_back(row.text);
  }
  out.lines_done = out.run.lines_done;
  out.level = out.run.level;
}
