#include "host/windows/console_interruptions.h"

#include <windows.h>

namespace {

// The handler runs on a thread of its own, while the program may be
// anywhere: everything it shares with Hold and Release is under `lock`.
struct State {
  CRITICAL_SECTION lock;
  HANDLE released = nullptr;  // set while nothing is held
  int depth = 0;
  bool pending = false;  // a Ctrl-C or Ctrl-Break came while held
  void (*restore)() = nullptr;
};
State g_state;

[[noreturn]] void EndAsInterrupted() {
  if (g_state.restore) g_state.restore();
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    EnterCriticalSection(&g_state.lock);
    if (g_state.depth > 0) {
      g_state.pending = true;
      LeaveCriticalSection(&g_state.lock);
      return TRUE;
    }
    // Still holding the lock: no step that must not be cut short can
    // begin before the process has ended.
    EndAsInterrupted();
  }
  // The window closes, or the user logs off: Windows ends the process once
  // the handler returns, or after a few seconds.
  WaitForSingleObject(g_state.released, INFINITE);
  if (g_state.restore) g_state.restore();
  return FALSE;
}

}  // namespace

ConsoleInterruptions::ConsoleInterruptions(void (*restore)()) {
  InitializeCriticalSection(&g_state.lock);
  g_state.released = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  g_state.restore = restore;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleInterruptions::~ConsoleInterruptions() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  // The handler may still be running on its thread: the lock and the
  // event stay for the rest of the process.
}

void ConsoleInterruptions::Hold() {
  EnterCriticalSection(&g_state.lock);
  if (g_state.depth++ == 0 && g_state.released) ResetEvent(g_state.released);
  LeaveCriticalSection(&g_state.lock);
}

void ConsoleInterruptions::Release() {
  EnterCriticalSection(&g_state.lock);
  if (--g_state.depth == 0) {
    if (g_state.pending) EndAsInterrupted();
    if (g_state.released) SetEvent(g_state.released);
  }
  LeaveCriticalSection(&g_state.lock);
}
