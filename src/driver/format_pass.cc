#include "driver/format_pass.h"

#include <algorithm>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "dos/console.h"
#include "dos/dos_files.h"
#include "host/screen.h"
#include "indent/format_error.h"
#include "pipeline/line_pipeline.h"

namespace {

// A laid-out line is blanks around its code and comment: a plain row when
// it fits into one and they have no control characters. Looked for in the
// pieces, which are not being written, unless the line is known to have
// none.
bool IsPlainRow(const LineParts& parts, size_t length, bool control_free) {
  return length <= static_cast<size_t>(Screen::kColumns) &&
         (control_free || (Screen::IsPlainRow(parts.code) && Screen::IsPlainRow(parts.comment)));
}

// Shows the laid-out lines in the window in order, up to a point, with
// the two tones just before each marker line.
class WindowFeed {
 public:
  WindowFeed(Console& console, const LaidOutLines& lines) : console_(console), lines_(lines) {}

  // Every row that ends within the first `bytes` bytes.
  void ShowTo(size_t bytes) {
    const char* const base = lines_.data.get();
    const auto end = std::partition_point(
        lines_.rows.begin() + static_cast<long>(shown_), lines_.rows.end(),
        [&](std::string_view row) { return static_cast<size_t>(row.data() + row.size() + 2 - base) <= bytes; });
    const size_t to = static_cast<size_t>(end - lines_.rows.begin());
    while (marker_ < lines_.markers.size() && lines_.markers[marker_] < to) {
      const size_t at = lines_.markers[marker_++];
      Show(at);
      console_.PlayTone(555, 5);
      console_.PlayTone(333, 9);
    }
    Show(to);
  }

 private:
  void Show(size_t to) {
    console_.WriteLines(lines_.rows, lines_.not_plain, shown_, to);
    shown_ = to;
  }

  Console& console_;
  const LaidOutLines& lines_;
  size_t shown_ = 0;
  size_t marker_ = 0;
};

// As each line would be: shown, then written to the work file, so that a
// block that cannot be written stops the pass with the window showing
// the line that filled it.
void PutOut(Console& console, DosFiles& files, int work_file, const LaidOutLines& lines) {
  WindowFeed window(console, lines);
  files.WriteLines(work_file, lines.bytes(), [&window](size_t bytes) { window.ShowTo(bytes); });
  window.ShowTo(lines.size);
}

[[noreturn]] void Raise(const std::exception_ptr& error, size_t line) {
  try {
    std::rethrow_exception(error);
  } catch (const FormatError& format_error) {
    if (format_error.kind == FormatError::kMeaningChanged) throw LayoutFault{line};
    throw RunError{format_error.kind == FormatError::kOverflow ? kOverflow : kOutOfStringSpace};
  }
}

}  // namespace

void FormatPass(Console& console, DosFiles& files, const ThreadStarter& start_thread,
                int indent_width, int source, int work_file, int cores) {
  {
    // The DOS run's layout: marker lines, blank lines indented, CR LF.
    BatchOptions options;
    options.layout.indent_width = indent_width;
    options.row_check = IsPlainRow;
    options.cores = cores;
    LinePipeline pipeline(files.Reader(source), options, start_thread);
    for (;;) {
      const LaidOutLines& lines = pipeline.Next();
      PutOut(console, files, work_file, lines);
      if (lines.error) Raise(lines.error, lines.first_line + lines.lines_done + 1);
      if (lines.last) break;
    }
  }
  // Text that a Ctrl-Z hid from the pass is kept, since the next run
  // would otherwise delete the only copy along with the backup.
  files.CopyRestAfterEndMark(source, work_file);
}
