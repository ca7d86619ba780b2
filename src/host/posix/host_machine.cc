#include "host/posix/host_machine.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "host/posix/tty_terminal.h"

namespace {

// The files to remove when a signal ends the program, where its handler
// can reach them without a lock: a slot is free, being filled, or in use.
constexpr int kSlots = 64;
constexpr size_t kPathBytes = 4096;
enum : int { kFree, kFilling, kInUse };
std::atomic<int> g_slot_state[kSlots];
char g_slot_path[kSlots][kPathBytes];
// Taken by the threads that fill and free slots (never by the signal
// handler, which only reads slots in use): Forget reads a slot's path,
// which another thread could otherwise be writing into a slot freed and
// taken again meanwhile.
std::mutex g_slot_writers;

// How many holds are in force, over all threads, and the signal that came
// meanwhile (0: none).
std::atomic<int> g_holds{0};
std::atomic<int> g_pending{0};

// Set once a signal ends the program: no slot is given out or freed after,
// so that none changes while the handler reads it.
std::atomic<bool> g_ending{false};

void EndBySignal(int signal_number) {
  g_ending.store(true);
  for (int i = 0; i < kSlots; ++i)
    if (g_slot_state[i].load() == kInUse) unlink(g_slot_path[i]);
  TtyTerminal::RestoreFromSignal();
  // The default action ends the process with the signal, as the caller
  // expects; the source is untouched as it is only ever renamed.
  ::signal(signal_number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal_number);
}

void OnTerminatingSignal(int signal_number) {
  // A step that must not be cut short is under way: it ends the program
  // when it is done.
  if (g_holds.load() > 0) {
    int none = 0;
    g_pending.compare_exchange_strong(none, signal_number);
    if (g_holds.load() > 0) return;
    // Released meanwhile: taken now.
  }
  EndBySignal(signal_number);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void HostInterruptions::Hold() { ++g_holds; }

void HostInterruptions::Release() {
  if (--g_holds > 0) return;
  // A signal that came meanwhile is taken here, as it would have been.
  const int pending = g_pending.exchange(0);
  if (pending != 0) EndBySignal(pending);
}

void HostInterruptions::RemoveIfEnded(const std::string& path) {
  if (path.size() >= kPathBytes) return;
  std::lock_guard<std::mutex> hold(g_slot_writers);
  if (g_ending.load()) return;
  for (int i = 0; i < kSlots; ++i) {
    int free = kFree;
    if (!g_slot_state[i].compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(g_slot_path[i], path.c_str(), path.size() + 1);
    g_slot_state[i].store(kInUse);
    return;
  }
}

void HostInterruptions::Forget(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_slot_writers);
  if (g_ending.load()) return;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slot_state[i].load() != kInUse || path != g_slot_path[i]) continue;
    int in_use = kInUse;
    if (g_slot_state[i].compare_exchange_strong(in_use, kFilling)) {
      g_slot_state[i].store(kFree);
      return;
    }
  }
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
