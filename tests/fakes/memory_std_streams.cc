#include "fakes/memory_std_streams.h"

#include "base/run_error.h"

void MemoryStdStreams::WriteOutput(std::string_view bytes) {
  if (output_error != 0) throw RunError{output_error};
  output.append(bytes);
}
