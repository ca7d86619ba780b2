#ifndef ZUNDREL_HOST_WINDOWS_WINDOWS_PRINTER_H_
#define ZUNDREL_HOST_WINDOWS_WINDOWS_PRINTER_H_

#include <optional>
#include <string>
#include <vector>

#include "host/printer_port.h"

// Where the printer stream goes on Windows, from ZUNDREL_PRINTER:
// - a path ending in ".pdf" (any case): a device fault, since the PDF
//   listing is not part of the Windows build; the reason goes to standard
//   error;
// - any other path: the stream appended to that file or device;
// - "|command args": the stream piped into the command, started with
//   CreateProcessW without a shell;
// - unset: the default printer through the spooler, given the stream's
//   own bytes as a RAW document and the job followed in the spooler
//   (JobState). A printer that does not take RAW documents (its print
//   processor lacks the datatype, or an XPS driver would print the bytes
//   as text) is a device fault. No default printer is no printer.
// Looked up when the printer is first used.
class WindowsPrinter : public PrinterPort {
 public:
  // `setting` is the value of ZUNDREL_PRINTER (UTF-8), none when unset.
  explicit WindowsPrinter(const std::optional<std::string>& setting);
  ~WindowsPrinter() override;
  WindowsPrinter(const WindowsPrinter&) = delete;
  WindowsPrinter& operator=(const WindowsPrinter&) = delete;

  bool Present() override;
  void Send(const std::string& bytes) override;
  void Finish() override;
  PrintJobState JobState(int wait_ms) override;

 private:
  void LookUp();
  void Start();
  void StartCommand();
  void StartSpooler();
  [[noreturn]] void Fail(const std::string& note);

  std::string path_;
  bool pdf_ = false;
  std::vector<std::string> command_;
  std::wstring queue_;       // the default printer's name
  void* file_ = nullptr;     // the file, or the pipe into the command
  void* process_ = nullptr;  // the command
  void* spooler_ = nullptr;  // the printer, with a document started
  bool started_ = false;
  bool failed_ = false;
  bool looked_up_ = false;
  // The job handed to the spooler and the last state it was seen in.
  unsigned long job_ = 0;
  PrintJobState job_state_ = PrintJobState::kDone;
  std::string note_;  // for standard error, when the printer goes
};

// The state of a spooler job from its JOB_INFO_1 status bits.
PrintJobState SpoolerJobState(unsigned long status);

#endif  // ZUNDREL_HOST_WINDOWS_WINDOWS_PRINTER_H_
