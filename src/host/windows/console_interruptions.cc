#include "host/windows/console_interruptions.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/windows/wide_text.h"

namespace {

// The handler runs on a thread of its own, while the program may be
// anywhere: everything it shares with Hold and Release is under `lock`.
struct State {
  CRITICAL_SECTION lock;
  HANDLE released = nullptr;  // set while nothing is held
  int depth = 0;
  bool pending = false;  // a Ctrl-C or Ctrl-Break came while held
  void (*restore)() = nullptr;
  // The files to remove should the program end here, as Windows names them.
  std::vector<std::wstring> made;
};
State g_state;

// With `lock` held.
void RemoveMadeFiles() {
  for (const std::wstring& path : g_state.made) DeleteFileW(path.c_str());
  g_state.made.clear();
}

[[noreturn]] void EndAsInterrupted() {
  RemoveMadeFiles();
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
  // The lock stays taken: nothing held begins before the process ends.
  for (;;) {
    WaitForSingleObject(g_state.released, INFINITE);
    EnterCriticalSection(&g_state.lock);
    if (g_state.depth == 0) break;
    LeaveCriticalSection(&g_state.lock);
  }
  RemoveMadeFiles();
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

void ConsoleInterruptions::RemoveIfEnded(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  EnterCriticalSection(&g_state.lock);
  g_state.made.push_back(std::move(wide));
  LeaveCriticalSection(&g_state.lock);
}

void ConsoleInterruptions::Forget(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  EnterCriticalSection(&g_state.lock);
  auto it = std::find(g_state.made.begin(), g_state.made.end(), wide);
  if (it != g_state.made.end()) g_state.made.erase(it);
  LeaveCriticalSection(&g_state.lock);
}
