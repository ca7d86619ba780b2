#ifndef ZUNDREL_HOST_POSIX_PRINTER_DESTINATION_H_
#define ZUNDREL_HOST_POSIX_PRINTER_DESTINATION_H_

#include <string>
#include <vector>

#include "host/posix/child_process.h"
#include "host/posix/print_queue.h"
#include "host/printer_port.h"

// Where the printer stream goes on this host, from ZUNDREL_PRINTER:
// - a path ending in ".pdf" (any case): the listing as a PDF, replacing
//   the file in one step when the job ends;
// - any other path: the stream appended to that file or device;
// - "|command args": the stream piped into the command (split at blanks,
//   started without a shell);
// - unset: the default print queue: the stream for a raw queue (`lp -o
//   raw`), the PDF for every other; else /dev/lp0 when writable; else no
//   printer. Looked up when the printer is first used.
// A job handed to a queue is followed through the print server's job
// state (JobState). What the screen cannot say, because the run is over
// when it is known (a PDF that could not be made, a job that has not
// printed yet), is written to standard error when the destination goes,
// after the terminal is given back.
class PrinterDestination : public PrinterPort {
 public:
  // `setting` is the value of ZUNDREL_PRINTER, or null when unset.
  explicit PrinterDestination(const char* setting);
  ~PrinterDestination() override;

  bool Present() override;
  void Send(const std::string& bytes) override;
  void Finish() override;
  PrintJobState JobState(int wait_ms) override;

 private:
  enum class Kind { kNone, kFile, kPdfFile, kCommand, kRawQueue, kPdfQueue };
  void LookUp();
  void Start();
  void FinishPdf();
  void FinishQueueJob(const std::string& lp_output, bool ok);
  [[noreturn]] void Fail(const std::string& note);

  Kind kind_ = Kind::kNone;
  std::string path_;
  std::vector<std::string> command_;
  PrintQueue queue_;
  int fd_ = -1;
  ChildProcess child_;
  std::string stream_;  // the listing, kept for the PDF
  bool failed_ = false;
  bool looked_up_ = false;
  // The job handed to the queue and the last state it was seen in.
  int job_ = 0;
  PrintJobState job_state_ = PrintJobState::kDone;
  std::string note_;
};

#endif  // ZUNDREL_HOST_POSIX_PRINTER_DESTINATION_H_
