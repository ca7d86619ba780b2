#ifndef ZUNDREL_HOST_WINDOWS_CONSOLE_CALLS_H_
#define ZUNDREL_HOST_WINDOWS_CONSOLE_CALLS_H_

#include <windows.h>

// The calls the console terminal makes of the console and of its standard
// handles, in one table: the system's, or a stand-in console's.
struct ConsoleCalls {
  decltype(&::GetStdHandle) GetStdHandle;
  decltype(&::GetConsoleMode) GetConsoleMode;
  decltype(&::SetConsoleMode) SetConsoleMode;
  decltype(&::GetConsoleScreenBufferInfo) GetConsoleScreenBufferInfo;
  decltype(&::WriteConsoleOutputW) WriteConsoleOutputW;
  decltype(&::GetConsoleCursorInfo) GetConsoleCursorInfo;
  decltype(&::SetConsoleCursorInfo) SetConsoleCursorInfo;
  decltype(&::SetConsoleCursorPosition) SetConsoleCursorPosition;
  decltype(&::WriteConsoleW) WriteConsoleW;
  decltype(&::WriteFile) WriteFile;
  decltype(&::ReadFile) ReadFile;
  decltype(&::GetFileType) GetFileType;
  decltype(&::PeekNamedPipe) PeekNamedPipe;
  decltype(&::GetNumberOfConsoleInputEvents) GetNumberOfConsoleInputEvents;
  decltype(&::ReadConsoleInputW) ReadConsoleInputW;
  decltype(&::PeekConsoleInputW) PeekConsoleInputW;
  decltype(&::WaitForSingleObject) WaitForSingleObject;
  decltype(&::Beep) Beep;
};

// The system's own calls.
const ConsoleCalls& SystemConsoleCalls();

#endif  // ZUNDREL_HOST_WINDOWS_CONSOLE_CALLS_H_
