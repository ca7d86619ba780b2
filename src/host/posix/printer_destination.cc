#include "host/posix/printer_destination.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "base/run_error.h"
#include "host/pdf/listing_pdf.h"
#include "host/posix/atomic_file.h"
#include "host/posix/paper_setting.h"
#include "host/posix/write_all.h"
#include "host/printer_command.h"

namespace {

bool EndsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ".pdf";
}

// The document's date: SOURCE_DATE_EPOCH when set, as the pages' date is;
// else now. ISO 8601 in UTC.
std::string CreationDate() {
  std::time_t when = std::time(nullptr);
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long seconds = epoch ? std::strtoll(epoch, &end, 10) : 0;
  if (epoch && *epoch && end && *end == '\0') when = static_cast<std::time_t>(seconds);
  struct tm parts {};
  gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

constexpr int kPollMs = 200;

}  // namespace

PrinterDestination::PrinterDestination(const char* setting) {
  if (setting && *setting) {
    std::string value = setting;
    if (value[0] == '|') {
      command_ = SplitPrinterCommand(value.substr(1));
      kind_ = command_.empty() ? Kind::kNone : Kind::kCommand;
    } else {
      path_ = value;
      kind_ = EndsWithPdf(value) ? Kind::kPdfFile : Kind::kFile;
    }
    looked_up_ = true;
  }
}

void PrinterDestination::LookUp() {
  // Asking the print system costs processes; most runs never print.
  if (looked_up_) return;
  looked_up_ = true;
  if (FindDefaultQueue(queue_)) {
    command_ = SubmitCommand(queue_);
    kind_ = queue_.raw ? Kind::kRawQueue : Kind::kPdfQueue;
    return;
  }
  if (access("/dev/lp0", W_OK) == 0) {
    path_ = "/dev/lp0";
    kind_ = Kind::kFile;
  }
}

PrinterDestination::~PrinterDestination() {
  try {
    Finish();
  } catch (...) {
  }
  if (job_ && (job_state_ == PrintJobState::kPending || job_state_ == PrintJobState::kUnknown))
    note_ = "the listing was sent to print queue " + queue_.name + " as job " +
            queue_.name + "-" + std::to_string(job_) + ", which had not printed yet";
  if (!note_.empty()) std::fprintf(stderr, "zundrel: %s\n", note_.c_str());
}

bool PrinterDestination::Present() {
  LookUp();
  return kind_ != Kind::kNone;
}

void PrinterDestination::Fail(const std::string& note) {
  failed_ = true;
  if (note_.empty()) note_ = note;
  throw RunError{kDeviceFault};
}

void PrinterDestination::Start() {
  LookUp();
  switch (kind_) {
    case Kind::kNone:
      throw RunError{kDeviceUnavailable};
    case Kind::kFile:
      fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (fd_ < 0) throw RunError{kDeviceFault};
      return;
    case Kind::kCommand:
    case Kind::kRawQueue:
      // A queue's lp names the job on its output, which we read.
      if (!StartChild(command_, kind_ == Kind::kRawQueue, child_))
        throw RunError{kDeviceFault};
      fd_ = child_.input;
      return;
    case Kind::kPdfFile:
    case Kind::kPdfQueue:
      return;  // the PDF is made when the job ends
  }
}

void PrinterDestination::Send(const std::string& bytes) {
  if (failed_) throw RunError{kDeviceFault};
  if (kind_ == Kind::kPdfFile || kind_ == Kind::kPdfQueue) {
    stream_ += bytes;
    return;
  }
  if (fd_ < 0) Start();
  if (int error = WriteAll(fd_, bytes.data(), bytes.size())) {
    failed_ = true;
    throw RunError{error == ENOSPC ? kOutOfPaper : kDeviceFault};
  }
}

void PrinterDestination::FinishPdf() {
  std::string stream;
  stream.swap(stream_);
  if (stream.empty()) return;
  const PaperSize paper = kind_ == Kind::kPdfQueue ? QueuePaper(queue_.name) : SystemPaper();
  std::string pdf;
  std::string reason;
  if (!RenderListingPdf(stream, paper, CreationDate(), pdf, reason))
    Fail("no PDF of the listing: " + reason);
  if (kind_ == Kind::kPdfFile) {
    if (int error = ReplaceFileAtomically(path_, pdf))
      Fail(path_ + ": " + std::strerror(error));
    return;
  }
  if (!StartChild(command_, true, child_)) Fail("lp could not be started");
  int error = WriteAll(child_.input, pdf.data(), pdf.size());
  std::string output;
  bool ok = FinishChild(child_, &output) && error == 0;
  FinishQueueJob(output, ok);
}

void PrinterDestination::FinishQueueJob(const std::string& lp_output, bool ok) {
  // lp's status says the server took the job, not that it printed.
  if (!ok) Fail("print queue " + queue_.name + " refused the listing");
  job_ = RequestedJob(lp_output);
  job_state_ = job_ ? PrintJobState::kPending : PrintJobState::kUnknown;
}

void PrinterDestination::Finish() {
  if (kind_ == Kind::kPdfFile || kind_ == Kind::kPdfQueue) {
    if (failed_) {
      failed_ = false;
      throw RunError{kDeviceFault};
    }
    FinishPdf();
    return;
  }
  bool ok = !failed_;
  std::string output;
  if (child_.pid > 0) {
    if (!FinishChild(child_, &output)) ok = false;
    fd_ = -1;
    if (kind_ == Kind::kRawQueue && ok) FinishQueueJob(output, true);
  } else if (fd_ >= 0) {
    if (close(fd_) != 0) ok = false;
    fd_ = -1;
  }
  if (!ok) {
    failed_ = false;
    throw RunError{kDeviceFault};
  }
}

PrintJobState PrinterDestination::JobState(int wait_ms) {
  if (!job_ || job_state_ != PrintJobState::kPending) return job_state_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    job_state_ = CurrentJobState(job_, queue_.name);
    if (job_state_ != PrintJobState::kPending) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(kPollMs)));
  }
  if (job_state_ == PrintJobState::kFailed)
    note_ = "print queue " + queue_.name + " did not print job " + queue_.name + "-" +
            std::to_string(job_);
  return job_state_;
}
