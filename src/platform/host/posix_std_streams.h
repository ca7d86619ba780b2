#ifndef ZUNDREL_PLATFORM_HOST_POSIX_STD_STREAMS_H_
#define ZUNDREL_PLATFORM_HOST_POSIX_STD_STREAMS_H_

#include "platform/std_streams.h"

// Descriptors 0, 1 and 2, unbuffered: each call is written out whole.
class PosixStdStreams : public StdStreams {
 public:
  std::string ReadAllInput() override;
  void WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
};

#endif  // ZUNDREL_PLATFORM_HOST_POSIX_STD_STREAMS_H_
