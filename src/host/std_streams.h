#ifndef ZUNDREL_HOST_STD_STREAMS_H_
#define ZUNDREL_HOST_STD_STREAMS_H_

#include <string>
#include <string_view>

// The program's standard input, output and error as bytes, for a driver
// that talks to scripts and editors rather than drawing a screen. Failures
// are thrown as a RunError, as the file system does.
class StdStreams {
 public:
  virtual ~StdStreams() = default;

  // Everything up to the end of standard input.
  virtual std::string ReadAllInput() = 0;
  virtual void WriteOutput(std::string_view bytes) = 0;
  // Best effort: nowhere is left to report a failure to.
  virtual void WriteError(std::string_view bytes) = 0;
};

#endif  // ZUNDREL_HOST_STD_STREAMS_H_
