#ifndef ZUNDREL_DRIVER_FORMAT_PASS_H_
#define ZUNDREL_DRIVER_FORMAT_PASS_H_

#include <cstddef>

#include "host/thread_starter.h"
#include "indent/line_layout.h"

class Console;
class DosFiles;

// Formats the source, open for reading as `source`, line by line into the
// work file, open for writing as `work_file`, showing each line in the
// pass screen's window. Where the nesting breaks, two tones sound and the
// marker line (kNestingErrorMarker) follows. Text that a Ctrl-Z hid from
// the pass is copied after the last line. The pass's threads are started
// with `start_thread`. Failures are thrown as RunError, but for a layout
// that fails its own check on a line (indent/meaning_check.h), a fault of
// the program, thrown as LayoutFault before that line is written.
struct LayoutFault {
  size_t line;  // from 1
};
void FormatPass(Console& console, DosFiles& files, const ThreadStarter& start_thread,
                int indent_width, int source, int work_file, int cores = 0);

#endif  // ZUNDREL_DRIVER_FORMAT_PASS_H_
