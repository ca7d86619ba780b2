#ifndef ZUNDREL_HOST_WINDOWS_CONSOLE_INTERRUPTIONS_H_
#define ZUNDREL_HOST_WINDOWS_CONSOLE_INTERRUPTIONS_H_

#include <string>

#include "host/interruptions.h"

// Ctrl-C, Ctrl-Break and closing the console window, through a console
// control handler: each puts the console back (`restore`, called on the
// handler's thread) and ends the program, Ctrl-C and Ctrl-Break with the
// status Windows gives them (STATUS_CONTROL_C_EXIT). While held, Ctrl-C
// and Ctrl-Break are recorded and acted on at Release; closing the window
// waits for Release, within the few seconds Windows allows. The files
// named to RemoveIfEnded (tool mode's work files) are removed first, on
// every way out. One lives at a time, for the whole run of either front
// door; `restore` may be null (tool mode draws no screen).
class ConsoleInterruptions : public Interruptions {
 public:
  explicit ConsoleInterruptions(void (*restore)());
  ~ConsoleInterruptions() override;
  ConsoleInterruptions(const ConsoleInterruptions&) = delete;
  ConsoleInterruptions& operator=(const ConsoleInterruptions&) = delete;

  void Hold() override;
  void Release() override;
  void RemoveIfEnded(const std::string& path) override;
  void Forget(const std::string& path) override;
};

#endif  // ZUNDREL_HOST_WINDOWS_CONSOLE_INTERRUPTIONS_H_
