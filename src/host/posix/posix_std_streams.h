#ifndef ZUNDREL_HOST_POSIX_POSIX_STD_STREAMS_H_
#define ZUNDREL_HOST_POSIX_POSIX_STD_STREAMS_H_

#include "host/std_streams.h"

// Descriptors 0, 1 and 2, unbuffered: each call is written out whole.
class PosixStdStreams : public StdStreams {
 public:
  std::string ReadAllInput() override;
  size_t ReadInput(char* buffer, size_t size) override;
  bool InputWaiting() override;
  void WriteOutput(std::string_view bytes) override;
  void ExpectLargeOutput() override;
  void WriteError(std::string_view bytes) override;
};

#endif  // ZUNDREL_HOST_POSIX_POSIX_STD_STREAMS_H_
