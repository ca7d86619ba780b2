// libFuzzer entry for FuzzFrontDoors: a broken property aborts with its text.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = FuzzFrontDoors(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "broken property: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
