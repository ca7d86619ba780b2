#ifndef ZUNDREL_PLATFORM_HOST_PRINTER_DESTINATION_H_
#define ZUNDREL_PLATFORM_HOST_PRINTER_DESTINATION_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/printer_port.h"

// Where the printer stream goes on this host, from ZUNDREL_PRINTER: a file
// or device to append to, or "|command args" to pipe into (started without
// a shell). Unset: the default print queue through lp, else /dev/lp0 when
// writable, else no printer; looked up when the printer is first used.
class PrinterDestination : public PrinterPort {
 public:
  // `setting` is the value of ZUNDREL_PRINTER, or null when unset.
  explicit PrinterDestination(const char* setting);
  ~PrinterDestination() override;

  bool Present() override;
  void Send(const std::string& bytes) override;
  void Finish() override;

 private:
  void LookUp();
  void Start();

  std::string path_;
  std::vector<std::string> command_;
  int fd_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;
  bool looked_up_ = false;
};

#endif  // ZUNDREL_PLATFORM_HOST_PRINTER_DESTINATION_H_
