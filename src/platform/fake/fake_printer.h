#ifndef ZUNDREL_PLATFORM_FAKE_FAKE_PRINTER_H_
#define ZUNDREL_PLATFORM_FAKE_FAKE_PRINTER_H_

#include <string>

#include "platform/printer_port.h"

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

  bool Present() override { return present; }
  void Send(const std::string& data) override;
  void Finish() override;
};

#endif  // ZUNDREL_PLATFORM_FAKE_FAKE_PRINTER_H_
