#include "fakes/memory_std_streams.h"

#include <algorithm>
#include <cstring>

#include "base/run_error.h"
#include "fakes/fake_host_error.h"

size_t MemoryStdStreams::ReadInput(char* buffer, size_t size) {
  const size_t n = std::min({size, read_size, input.size() - read_at});
  if (n > 0) std::memcpy(buffer, input.data() + read_at, n);
  read_at += n;
  return n;
}

void MemoryStdStreams::WriteOutput(std::string_view bytes) {
  if (output_error != 0) throw FakeHostError(output_error);
  output.append(bytes);
}
