#include "fakes/fake_printer.h"

#include <algorithm>

#include "base/run_error.h"

void FakePrinter::Send(const std::string& data) {
  if (fail_error && bytes.size() + data.size() > fail_after) {
    bytes.append(data, 0, fail_after - std::min(fail_after, bytes.size()));
    throw RunError{fail_error};
  }
  bytes += data;
}

void FakePrinter::Finish() {
  ++finishes;
  if (finish_error) throw RunError{finish_error};
}

PrintJobState FakePrinter::JobState(int) {
  const size_t asked = static_cast<size_t>(job_questions++);
  if (on_job_question) on_job_question();
  if (job_states.empty()) return PrintJobState::kDone;
  return job_states[std::min(asked, job_states.size() - 1)];
}
