#include "driver/print_job_follow.h"

#include <string>

#include "base/run_error.h"
#include "dos/console.h"
#include "dos/dos_printer.h"

void FollowPrintJob(Console& console, DosPrinter& printer) {
  constexpr int kJobWaitSeconds = 60;
  PrintJobState state = printer.JobState(0);
  for (int left = kJobWaitSeconds; state == PrintJobState::kPending && left > 0; --left) {
    console.MoveCursor(17, 25);
    console.WriteText("Waiting For The Print Queue: " + std::to_string(left) + " ");
    state = printer.JobState(1000);
  }
  if (state == PrintJobState::kFailed) throw RunError{kDeviceFault};
}
