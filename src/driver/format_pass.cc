#include "driver/format_pass.h"

#include "driver/line_pipeline.h"
#include "indent/format_error.h"
#include "indent/line_reindenter.h"
#include "platform/dos.h"
#include "platform/run_error.h"
#include "platform/text_reader.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

void EmitLine(Dos& dos, int work_file, std::string_view line) {
  dos.console.WriteLine(line);
  dos.files.WriteLine(work_file, line);
}

}  // namespace

void FormatPass(Dos& dos, int indent_width, int source, int work_file) {
  LineReindenter reindenter(indent_width);
  {
    LinePipeline lines(dos.files.Reader(source), dos.start_thread);
    bool last_line;
    do {
      const ClassifiedLine& line = lines.Next();
      std::string_view text;
      try {
        text = reindenter.ReindentLine(line);
      } catch (const FormatError& error) {
        throw RunError{error.kind == FormatError::kOverflow ? kOverflow : kOutOfStringSpace};
      }
      EmitLine(dos, work_file, text);
      last_line = lines.AtEnd();
      if (reindenter.CheckNesting(last_line)) {
        dos.console.PlayTone(555, 5);
        dos.console.PlayTone(333, 9);
        EmitLine(dos, work_file, kNestingErrorMarker);
      }
    } while (!last_line);
  }
  // Text that a Ctrl-Z hid from the pass is kept, since the next run
  // would otherwise delete the only copy along with the backup.
  dos.files.CopyRestAfterEndMark(source, work_file);
}
