#include "pipeline/laid_out_lines.h"

void LayOutBatch(std::span<const ClassifiedLine> lines, std::span<const uint8_t> control_free, size_t from,
                 const LayoutState& state, LastLine last_line, const LayoutOptions& layout, RowCheck row_check,
                 LaidOutLines& out) {
  LayOutLines({.lines = lines,
               .from = from,
               .state = state,
               .last_line = last_line,
               .buffer = out.data.get(),
               .fill = LaidOutLines::kBytes},
              layout, out.run);
  out.size = out.run.size;
  out.rows.clear();
  out.not_plain.clear();
  out.markers.clear();
  out.last = false;
  out.error = out.run.error ? std::make_exception_ptr(*out.run.error) : nullptr;
  // The window's rows, for a front door that checks them (the DOS run);
  // the others read the engine's rows.
  if (!row_check) {
    out.lines_done = out.run.lines_done;
    return;
  }
  for (const LaidOutRow& row : out.run.rows) {
    const uint32_t index = static_cast<uint32_t>(out.rows.size());
    if (row.marker)
      out.markers.push_back(index);
    else if (!row_check(lines[row.line].parts, row.text.size(), control_free[row.line] != 0))
      out.not_plain.push_back(index);
    out.rows.push_back(row.text);
  }
  out.lines_done = out.run.lines_done;
}
