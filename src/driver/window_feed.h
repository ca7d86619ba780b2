#ifndef ZUNDREL_DRIVER_WINDOW_FEED_H_
#define ZUNDREL_DRIVER_WINDOW_FEED_H_

#include <cstddef>
#include <string_view>

#include "dos/console.h"
#include "pipeline/laid_out_lines.h"

// Shows a laid-out batch's rows in the window in order, up to a point,
// with the two tones just before each marker line. The rows are the
// engine's (run.rows): only those the window puts in are asked for, and
// each is looked at once on its way past, for whether it is a flowing row
// (without control characters other than tabs, known from its source line
// where the reading found no byte below 32) and whether it is a marker.
class WindowFeed final : WindowRows {
 public:
  // `bytes`: where the lines' bytes start (LaidOutLines::data, or the
  // buffer traded for it).
  WindowFeed(Console& console, const LaidOutLines& lines, const char* bytes)
      : console_(console), lines_(lines), base_(bytes) {}

  // Every row that ends, with its line end, within the first `bytes`
  // bytes of the batch.
  void ShowTo(size_t bytes);

 private:
  std::string_view Row(size_t index) const override { return lines_.run.rows[index].text; }
  size_t NextNotFlowing(size_t from, size_t to) const override;
  void Show(size_t to);

  Console& console_;
  const LaidOutLines& lines_;
  const char* const base_;
  size_t shown_ = 0;
};

#endif  // ZUNDREL_DRIVER_WINDOW_FEED_H_
