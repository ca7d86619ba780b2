#ifndef ZUNDREL_HOST_POSIX_PRINT_QUEUE_H_
#define ZUNDREL_HOST_POSIX_PRINT_QUEUE_H_

#include <string>
#include <vector>

#include "host/pdf/listing_pdf.h"
#include "host/posix/ipp_job_query.h"
#include "host/printer_port.h"

// The default print queue, asked of CUPS through its commands.
struct PrintQueue {
  std::string name;
  // Stands for a device that speaks its own language: make and model
  // "Local Raw Printer", or no driver at all. It gets the printer stream;
  // every other queue gets the PDF.
  bool raw = false;
};

// The default destination (`lpstat -d`) and what kind it is (`lpoptions
// -p NAME`); false when lp is missing or there is no default.
bool FindDefaultQueue(PrintQueue& queue);

// Whether `lpoptions -p NAME` describes a raw queue.
bool IsRawQueue(const std::string& printer_options);

// The queue's default paper (`lpoptions -p NAME -l`), else the system's.
PaperSize QueuePaper(const std::string& name);

// The lp command that submits a job to the queue from standard input:
// `lp -d NAME -o raw`, or `lp -d NAME -o document-format=application/pdf`.
// Without -s, so that lp names the job it made (on its output, which is
// ours to read, not the screen's).
std::vector<std::string> SubmitCommand(const PrintQueue& queue);

// The job number in lp's "request id is NAME-12 (1 file(s))"; 0 if none.
int RequestedJob(const std::string& lp_output);

// What a job's state means for the listing. CUPS 2.4 calls a job that an
// IPP printer refused "completed"; the only trace is the IPP backend's
// last message, which is looked for (in English: lp is run in the C
// locale, and the job's language is lp's).
PrintJobState JudgeJob(const IppJobStatus& status);

// Whether `lpoptions -p NAME` describes a stopped queue (printer-state 5).
bool IsStoppedQueue(const std::string& printer_options);

// Where a job submitted to the queue stands now (`lpstat -H` names the
// server); a pending job on a stopped queue will not move on by itself.
// kUnknown when the server cannot be asked.
PrintJobState CurrentJobState(int job_id, const std::string& queue);

#endif  // ZUNDREL_HOST_POSIX_PRINT_QUEUE_H_
