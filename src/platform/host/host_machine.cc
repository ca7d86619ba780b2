#include "platform/host/host_machine.h"

#include <signal.h>

#include "platform/host/tty_terminal.h"

namespace {

void OnTerminatingSignal(int signal_number) {
  TtyTerminal::RestoreFromSignal();
  // The default action ends the process with the signal, as the caller
  // expects; the source is untouched as it is only ever renamed.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

std::string JoinArguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}
