#ifndef ZUNDREL_DOS_DOS_PRINTER_H_
#define ZUNDREL_DOS_DOS_PRINTER_H_

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "dos/printer_stream.h"
#include "host/printer_port.h"

// The printer as the program writes to it: a stream with the printer's
// width and columns, handed to the port in blocks. The first bytes start a
// print job; EndJob ends it. Failures are thrown as RunError.
class DosPrinter {
 public:
  explicit DosPrinter(PrinterPort& port) : port_(port) {}

  void SetWidth(int width) { stream_.width = width; }
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Tab(long column);
  // Sends what is buffered.
  void Flush();
  // Ends the job under way, if any, and follows it; true when there was
  // one.
  bool EndJob();
  // What the program does with a job that EndJob ended while the print
  // queue may still hold it: it may wait to see what became of it (see
  // JobState), and raises RunError when the job did not print. Without
  // one, an ended job has been sent, no more.
  void FollowJobsWith(std::function<void()> follow) { follow_ = std::move(follow); }
  // What became of the job last ended, waiting up to `wait_ms` while the
  // print queue still holds it.
  PrintJobState JobState(int wait_ms);
  // The equipment word's printer count, bits 15 and 14.
  uint16_t EquipmentWord();

 private:
  void Send(bool all);

  PrinterPort& port_;
  PrinterStream stream_;
  // A print job is under way: bytes went to the port since it last ended.
  bool printing_ = false;
  std::function<void()> follow_;
};

#endif  // ZUNDREL_DOS_DOS_PRINTER_H_
