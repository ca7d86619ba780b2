#ifndef ZUNDREL_PLATFORM_PRINTER_PORT_H_
#define ZUNDREL_PLATFORM_PRINTER_PORT_H_

#include <string>

// The first parallel port: where the printer stream's bytes go.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual bool Present() = 0;
  // Throws RunError (device fault, time-out ...) when the printer fails.
  virtual void Send(const std::string& bytes) = 0;
  // Ends the job; a printer that failed late reports it here.
  virtual void Finish() = 0;
};

#endif  // ZUNDREL_PLATFORM_PRINTER_PORT_H_
