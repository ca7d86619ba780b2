#include "host/windows/console_calls.h"

const ConsoleCalls& SystemConsoleCalls() {
  static const ConsoleCalls calls{
      ::GetStdHandle,
      ::GetConsoleMode,
      ::SetConsoleMode,
      ::GetConsoleScreenBufferInfo,
      ::WriteConsoleOutputW,
      ::GetConsoleCursorInfo,
      ::SetConsoleCursorInfo,
      ::SetConsoleCursorPosition,
      ::WriteConsoleW,
      ::WriteFile,
      ::ReadFile,
      ::GetFileType,
      ::PeekNamedPipe,
      ::GetNumberOfConsoleInputEvents,
      ::ReadConsoleInputW,
      ::PeekConsoleInputW,
      ::WaitForSingleObject,
      ::Beep,
  };
  return calls;
}
