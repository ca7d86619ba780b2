#ifndef ZUNDREL_DRIVER_WINDOW_FEED_H_
#define ZUNDREL_DRIVER_WINDOW_FEED_H_

#include <cstddef>
#include <string_view>

#include "dos/console.h"
#include "pipeline/laid_out_lines.h"

// Shows a laid-out batch's rows in the window in order, up to a point,
// with the two tones just before each marker line. The rows are the
// engine's (run.rows): only those the window puts in are asked for. The
// markers are found from the run's breaks (each marker right after the row
// of its break's line), and whether a row is flowing (without control
// characters other than tabs) is known from its source line where the
// reading found no byte below 32 but tabs: only the rows of the other
// lines are looked at, those in between passed over at once.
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
  size_t next_break_ = 0;  // the first break whose marker is not shown yet
};

#endif  // ZUNDREL_DRIVER_WINDOW_FEED_H_
