#include "host/posix/signal_free_thread.h"

#include <signal.h>

#include <utility>

std::thread StartSignalFreeThread(std::function<void()> body) {
  // A new thread inherits the mask of the one that starts it.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  try {
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    throw;
  }
}
