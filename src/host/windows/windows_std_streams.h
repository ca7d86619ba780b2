#ifndef ZUNDREL_HOST_WINDOWS_WINDOWS_STD_STREAMS_H_
#define ZUNDREL_HOST_WINDOWS_WINDOWS_STD_STREAMS_H_

#include "host/std_streams.h"

// The process's standard handles as bytes, through ReadFile and WriteFile:
// no text-mode translation of line ends or Ctrl-Z. Text for a console (a
// message, a diff shown in the console window) is UTF-8 and goes through
// WriteConsoleW, whatever the console's code page.
class WindowsStdStreams : public StdStreams {
 public:
  std::string ReadAllInput() override;
  size_t ReadInput(char* buffer, size_t size) override;
  bool InputWaiting() override;
  void WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
};

#endif  // ZUNDREL_HOST_WINDOWS_WINDOWS_STD_STREAMS_H_
