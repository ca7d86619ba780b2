/*
 * Collects output in memory, or throws the preset error before appending.
 */
#include "platform/fake/memory_std_streams.h"

#include "platform/run_error.h"

void MemoryStdStreams::WriteOutput(std::string_view bytes) {
  if (output_error != 0) throw RunError{output_error};
  output.append(bytes);
}
