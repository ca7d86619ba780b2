#include "driver/format_pass.h"

#include <memory>
#include <string_view>
#include <utility>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "dos/console.h"
#include "dos/dos_files.h"
#include "driver/lent_buffers.h"
#include "driver/window_feed.h"
#include "indent/format_error.h"
#include "pipeline/line_pipeline.h"

namespace {

constexpr size_t kSpareBuffers = 4;

// As each line would be: shown, then written to the work file, so that a
// block that cannot be written stops the pass with the window showing
// the line that filled it. `bytes` are the lines', lent with `holder`.
void PutOut(Console& console, DosFiles& files, int work_file, const LaidOutLines& lines, std::string_view bytes,
            std::shared_ptr<const void> holder) {
  WindowFeed window(console, lines, bytes.data());
  files.WriteLines(work_file, bytes, std::move(holder), [&window](size_t taken) { window.ShowTo(taken); });
  window.ShowTo(bytes.size());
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
    // Each batch's bytes go to the kernel from its own buffer, lent to the
    // work file's writer; a spare takes its place in the pipeline. The
    // writer holds at most three blocks and the work file one batch's
    // last lines, so a few spares are enough.
    const auto spares = std::make_shared<LentBuffers>(LaidOutLines::kRoom, kSpareBuffers);
    for (;;) {
      const LaidOutLines& lines = pipeline.Next();
      const std::shared_ptr<const char> buffer = LentBuffers::Lend(spares, pipeline.TradeBytes(spares->Take()));
      PutOut(console, files, work_file, lines, std::string_view(buffer.get(), lines.size), buffer);
      if (lines.error) Raise(lines.error, lines.first_line + lines.lines_done + 1);
      if (lines.last) break;
    }
  }
  // Text that a Ctrl-Z hid from the pass is kept, since the next run
  // would otherwise delete the only copy along with the backup.
  files.CopyRestAfterEndMark(source, work_file);
}
