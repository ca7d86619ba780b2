#ifndef ZUNDREL_TESTS_FAKES_FAKE_PRINTER_H_
#define ZUNDREL_TESTS_FAKES_FAKE_PRINTER_H_

#include <functional>
#include <string>
#include <vector>

#include "host/printer_port.h"

// A printer for tests: captures the bytes, fails on demand.
class FakePrinter : public PrinterPort {
 public:
  bool present = true;
  std::string bytes;
  // Fails with this run error once `fail_after` bytes have been printed.
  int fail_error = 0;
  size_t fail_after = 0;
  // Fails with this run error when the job ends.
  int finish_error = 0;
  int finishes = 0;
  // The answers to JobState, one per question, in order; the last one
  // repeats. Empty: the job is done.
  std::vector<PrintJobState> job_states;
  int job_questions = 0;
  // Called at each question, before it is answered.
  std::function<void()> on_job_question;

  bool Present() override { return present; }
  void Send(const std::string& data) override;
  void Finish() override;
  PrintJobState JobState(int wait_ms) override;
};

#endif  // ZUNDREL_TESTS_FAKES_FAKE_PRINTER_H_
