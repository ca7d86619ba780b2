#include "pipeline/laid_out_lines.h"

void LayOutBatch(std::span<const ClassifiedLine> lines, size_t from, const LayoutState& state,
                 LastLine last_line, const LayoutOptions& layout, LaidOutLines& out) {
  LayOutLines({.lines = lines,
               .from = from,
               .state = state,
               .last_line = last_line,
               .buffer = out.data.get(),
               .fill = LaidOutLines::kBytes},
              layout, out.run);
  out.size = out.run.size;
  out.last = false;
  out.error = out.run.error ? std::make_exception_ptr(*out.run.error) : nullptr;
  out.lines_done = out.run.lines_done;
}
