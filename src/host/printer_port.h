#ifndef ZUNDREL_HOST_PRINTER_PORT_H_
#define ZUNDREL_HOST_PRINTER_PORT_H_

#include <string>

// Where a finished print job stands.
enum class PrintJobState {
  kDone,     // printed, or handed to a device that tells nothing more
  kPending,  // on its way: ask again
  kUnknown,  // taken, but not to be followed further (held, queue stopped)
  kFailed,   // refused, aborted or canceled
};

// The first parallel port: where the printer stream's bytes go.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual bool Present() = 0;
  // Throws RunError (device fault, time-out ...) when the printer fails.
  virtual void Send(const std::string& bytes) = 0;
  // Ends the job and hands it on; a printer that failed late reports it here.
  virtual void Finish() = 0;
  // The state of the job Finish handed on, waiting up to `wait_ms` for a
  // pending job to move on.
  virtual PrintJobState JobState(int wait_ms) = 0;
};

#endif  // ZUNDREL_HOST_PRINTER_PORT_H_
