#include "driver/format_pass.h"

#include "base/run_error.h"
#include "base/text_reader.h"
#include "dos/console.h"
#include "dos/dos_files.h"
#include "driver/window_feed.h"
#include "indent/format_error.h"
#include "pipeline/line_pipeline.h"

namespace {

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
