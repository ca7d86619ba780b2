// The program on this host: the host's disk, terminal, printer, date and
// threads wired to the DOS program.
#include <unistd.h>

#include <cstdlib>

#include "driver/run.h"
#include "platform/dos.h"
#include "platform/host/host_date.h"
#include "platform/host/host_machine.h"
#include "platform/host/posix_file_system.h"
#include "platform/host/printer_destination.h"
#include "platform/host/signal_free_thread.h"
#include "platform/host/tty_terminal.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  InstallSignalHandlers();
  PosixFileSystem files;
  TtyTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  PrinterDestination printer(std::getenv("ZUNDREL_PRINTER"));
  HostInterruptions interruptions;
  const Machine machine{&files, &terminal, &printer, JoinArguments(argc, argv), HostDate,
                        StartSignalFreeThread, &interruptions};
  int status;
  {
    Dos dos(machine);
    status = RunProgram(dos);
  }
  terminal.Finish();
  return status;
}
