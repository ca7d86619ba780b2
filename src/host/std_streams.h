#ifndef ZUNDREL_HOST_STD_STREAMS_H_
#define ZUNDREL_HOST_STD_STREAMS_H_

#include <cstddef>
#include <string>
#include <string_view>

// The program's standard input, output and error as bytes, for a driver
// that talks to scripts and editors rather than drawing a screen. Failures
// are thrown as a HostError, as the file system does.
class StdStreams {
 public:
  virtual ~StdStreams() = default;

  // Everything up to the end of standard input.
  virtual std::string ReadAllInput() = 0;
  // Some of standard input as it comes: waits until there is at least one
  // byte, then gives at most `size` of them; 0 at the end of the input.
  virtual size_t ReadInput(char* buffer, size_t size) = 0;
  // Whether ReadInput would return at once (with bytes, or at the end of
  // the input) rather than wait for more to be written: for a reader that
  // takes in everything already sent before it acts on any of it.
  virtual bool InputWaiting() = 0;
  virtual void WriteOutput(std::string_view bytes) = 0;
  // Large writes follow (a language server's answers can be as large as a
  // document): where standard output is a pipe, the host may give it a
  // larger buffer, so that the writer goes on while the reader takes what
  // came before. Best effort; nothing where it cannot.
  virtual void ExpectLargeOutput() {}
  // Best effort: nowhere is left to report a failure to.
  virtual void WriteError(std::string_view bytes) = 0;
};

#endif  // ZUNDREL_HOST_STD_STREAMS_H_
