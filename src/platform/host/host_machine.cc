#include "platform/host/host_machine.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "driver/run.h"
#include "platform/dos.h"
#include "platform/host/host_date.h"
#include "platform/host/posix_file_system.h"
#include "platform/host/printer_destination.h"
#include "platform/host/tty_terminal.h"
#include "platform/machine.h"

namespace {

void OnTerminatingSignal(int signal_number) {
  TtyTerminal::RestoreFromSignal();
  // The default action ends the process with the signal, as the caller
  // expects; the source is untouched as it is only ever renamed.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &action, nullptr);
  // A printer command that ends early must not kill us mid-write.
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

std::string JoinArguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

int RunOnHost(int argc, char** argv) {
  InstallSignalHandlers();
  PosixFileSystem files;
  TtyTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  PrinterDestination printer(std::getenv("ZUNDREL_PRINTER"));
  Machine machine{&files, &terminal, &printer, JoinArguments(argc, argv),
                  HostDate};
  int status;
  {
    Dos dos(machine);
    status = RunProgram(dos);
  }
  terminal.Finish();
  return status;
}
