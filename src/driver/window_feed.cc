#include "driver/window_feed.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "host/screen.h"

size_t WindowFeed::NextNotFlowing(size_t from, size_t to) const {
  const std::span<const LaidOutRow> rows = lines_.run.rows;
  const std::span<const uint8_t> control_free = lines_.control_free;
  if (from >= to) return to;
  // The source lines of the rows asked about end here.
  const size_t lines_end = std::min(static_cast<size_t>(rows[to - 1].line) + 1, control_free.size());
  size_t i = from;
  while (i < to) {
    // A laid-out line is blanks around its code and comment: it has no
    // control characters other than tabs where its source line has none.
    // A marker has none.
    const LaidOutRow& row = rows[i];
    if (row.marker) {
      ++i;
      continue;
    }
    if (control_free[row.line]) {
      // On to the row of the next source line that may have some: each
      // line before it has a row of its own (and a marker may follow it),
      // so that row is this many rows on at least.
      const size_t line = row.line;
      const void* const next = line < lines_end ? std::memchr(&control_free[line], 0, lines_end - line) : nullptr;
      if (!next) return to;
      i += static_cast<size_t>(static_cast<const uint8_t*>(next) - &control_free[line]);
      continue;
    }
    if (!Screen::IsFlowingRow(row.text)) return i;
    ++i;
  }
  return to;
}

void WindowFeed::ShowTo(size_t bytes) {
  const std::span<const LaidOutRow> rows = lines_.run.rows;
  const std::span<const NestingBreak> breaks = lines_.run.breaks;
  const char* const base = base_;
  const auto end = std::partition_point(
      rows.begin() + static_cast<long>(shown_), rows.end(),
      [&](const LaidOutRow& row) { return static_cast<size_t>(row.text.data() + row.text.size() + 2 - base) <= bytes; });
  const size_t to = static_cast<size_t>(end - rows.begin());
  // The marker of the k-th break follows the row of its line, which has
  // a row for each line before it in the run and k markers.
  for (; next_break_ < breaks.size(); ++next_break_) {
    const size_t marker = breaks[next_break_].line - rows.front().line + next_break_ + 1;
    if (marker >= to) break;
    if (!rows[marker].marker) continue;
    Show(marker);
    console_.PlayTone(555, 5);
    console_.PlayTone(333, 9);
  }
  Show(to);
}

void WindowFeed::Show(size_t to) {
  console_.WriteLines(*this, shown_, to);
  shown_ = to;
}
