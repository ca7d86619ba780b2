#ifndef ZUNDREL_HOST_POSIX_HOST_MACHINE_H_
#define ZUNDREL_HOST_POSIX_HOST_MACHINE_H_

#include <signal.h>

#include "host/interruptions.h"

// Restores the terminal on the signals that end the program, then lets
// each end it as it would; a printer command that ends early cannot kill
// the program mid-write.
void InstallSignalHandlers();

// The cores the program may run on (its CPU affinity), at least 1.
int CoresToRunOn();

// SIGINT, SIGTERM and SIGHUP held back, from whichever thread holds them,
// until the last hold is released, then taken as they would have been.
// The files to remove go first.
class HostInterruptions : public Interruptions {
 public:
  void Hold() override;
  void Release() override;
  void RemoveIfEnded(const std::string& path) override;
  void Forget(const std::string& path) override;
};

#endif  // ZUNDREL_HOST_POSIX_HOST_MACHINE_H_
