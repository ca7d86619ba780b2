#include "dos/dos_printer.h"

#include <string>

#include "base/run_error.h"

namespace {
// Printer bytes are handed on in blocks; the port sees them in order.
constexpr size_t kPrinterBlock = 4096;
}  // namespace

void DosPrinter::Send(bool all) {
  if (stream_.out.empty() || (!all && stream_.out.size() < kPrinterBlock)) return;
  std::string bytes;
  stream_.TakeOut(bytes);
  if (!port_.Present()) throw RunError{kDeviceUnavailable};
  printing_ = true;
  port_.Send(bytes);
}

void DosPrinter::Write(std::string_view text) {
  stream_.Write(text);
  Send(false);
}

void DosPrinter::WriteLine(std::string_view text) {
  stream_.WriteLine(text);
  Send(false);
}

void DosPrinter::Tab(long column) {
  stream_.Tab(column);
  Send(false);
}

void DosPrinter::Flush() { Send(true); }

bool DosPrinter::EndJob() {
  if (!printing_) return false;
  printing_ = false;
  port_.Finish();
  if (follow_) follow_();
  return true;
}

PrintJobState DosPrinter::JobState(int wait_ms) { return port_.JobState(wait_ms); }

uint16_t DosPrinter::EquipmentWord() {
  // Bits 15..14 count the parallel printers; the host has at most one.
  return port_.Present() ? 0x4000 : 0;
}
