#include "host/posix/host_machine.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include "host/posix/tty_terminal.h"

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

void HostInterruptions::Hold() {
  if (depth_++ > 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

void HostInterruptions::Release() {
  if (--depth_ > 0) return;
  // A signal that came meanwhile is taken here, by the usual handler.
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

int CoresToRunOn() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}
