#ifndef ZUNDREL_TESTS_FAKES_MEMORY_STD_STREAMS_H_
#define ZUNDREL_TESTS_FAKES_MEMORY_STD_STREAMS_H_

#include <cstddef>
#include <string>

#include "host/std_streams.h"

// Standard streams held in strings; `output_error`, when not 0, is the run
// error every write to standard output fails with. ReadInput hands out the
// input at most `read_size` bytes a call, as a pipe may.
class MemoryStdStreams : public StdStreams {
 public:
  std::string input, output, error;
  int output_error = 0;
  size_t read_size = 1 << 16;
  size_t read_at = 0;

  std::string ReadAllInput() override { return input; }
  size_t ReadInput(char* buffer, size_t size) override;
  // All of the input is there from the start.
  bool InputWaiting() override { return true; }
  void WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override { error.append(bytes); }
};

#endif  // ZUNDREL_TESTS_FAKES_MEMORY_STD_STREAMS_H_
