#ifndef ZUNDREL_PLATFORM_WINDOWS_WINDOWS_PRINTER_H_
#define ZUNDREL_PLATFORM_WINDOWS_WINDOWS_PRINTER_H_

#include <string>
#include <vector>

#include "platform/printer_port.h"

// Where the printer stream goes on Windows, from ZUNDREL_PRINTER: a file
// or device to append to, or "|command args" to pipe into, started with
// CreateProcessW without a shell. Unset: the default printer through the
// spooler, given the stream's own bytes as a RAW document; no default
// printer is no printer. Looked up when the printer is first used.
class WindowsPrinter : public PrinterPort {
 public:
  // `setting` is the value of ZUNDREL_PRINTER (UTF-8), or null when unset.
  explicit WindowsPrinter(const std::string* setting);
  ~WindowsPrinter() override;
  WindowsPrinter(const WindowsPrinter&) = delete;
  WindowsPrinter& operator=(const WindowsPrinter&) = delete;

  bool Present() override;
  void Send(const std::string& bytes) override;
  void Finish() override;

 private:
  void LookUp();
  void Start();
  void StartCommand();
  void StartSpooler();

  std::string path_;
  std::vector<std::string> command_;
  std::wstring queue_;       // the default printer's name
  void* file_ = nullptr;     // the file, or the pipe into the command
  void* process_ = nullptr;  // the command
  void* spooler_ = nullptr;  // the printer, with a document started
  bool started_ = false;
  bool failed_ = false;
  bool looked_up_ = false;
};

#endif  // ZUNDREL_PLATFORM_WINDOWS_WINDOWS_PRINTER_H_
