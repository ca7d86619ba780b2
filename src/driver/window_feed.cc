#include "driver/window_feed.h"

#include <algorithm>
#include <span>

#include "host/screen.h"

size_t WindowFeed::NextNotFlowing(size_t from, size_t to) const {
  const std::span<const LaidOutRow> rows = lines_.run.rows;
  const std::span<const uint8_t> control_free = lines_.control_free;
  for (size_t i = from; i < to; ++i) {
    // A laid-out line is blanks around its code and comment: it has no
    // control characters where its source line has none. A marker has
    // none.
    const LaidOutRow& row = rows[i];
    if (!row.marker && !control_free[row.line] && !Screen::IsFlowingRow(row.text)) return i;
  }
  return to;
}

void WindowFeed::ShowTo(size_t bytes) {
  const std::span<const LaidOutRow> rows = lines_.run.rows;
  const char* const base = base_;
  const auto end = std::partition_point(
      rows.begin() + static_cast<long>(shown_), rows.end(),
      [&](const LaidOutRow& row) { return static_cast<size_t>(row.text.data() + row.text.size() + 2 - base) <= bytes; });
  const size_t to = static_cast<size_t>(end - rows.begin());
  for (size_t i = shown_; i < to; ++i) {
    if (!rows[i].marker) continue;
    Show(i);
    console_.PlayTone(555, 5);
    console_.PlayTone(333, 9);
  }
  Show(to);
}

void WindowFeed::Show(size_t to) {
  console_.WriteLines(*this, shown_, to);
  shown_ = to;
}
