// The inputs the fuzzers were seeded with and the ones they found, run
// through the same targets in every test run.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/fuzz_targets.h"
#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

void RunAll(const std::string& target, std::string (*fuzz)(const uint8_t*, size_t)) {
  int inputs = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    fs::path dir = fs::path(ZUNDREL_SOURCE_DIR) / "tests" / "fuzz" / kind / target;
    if (!fs::exists(dir)) continue;
    for (auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename() == ".keep") continue;
      std::string data = ReadFile(entry.path().string());
      EXPECT_EQ(fuzz(reinterpret_cast<const uint8_t*>(data.data()), data.size()), "")
          << entry.path();
      ++inputs;
    }
  }
  if (target == "format_pass") {
    // The bundled examples seed the pass target too.
    for (auto& entry : fs::directory_iterator(fs::path(ZUNDREL_SOURCE_DIR) / "examples")) {
      std::string data = ReadFile(entry.path().string());
      EXPECT_EQ(fuzz(reinterpret_cast<const uint8_t*>(data.data()), data.size()), "") << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace

TEST(FuzzRegressions, TextReader) { RunAll("text_reader", FuzzTextReader); }
TEST(FuzzRegressions, CommandTail) { RunAll("command_tail", FuzzCommandTail); }
TEST(FuzzRegressions, FormatPass) { RunAll("format_pass", FuzzFormatPass); }
TEST(FuzzRegressions, LspMessages) { RunAll("lsp_messages", FuzzLspMessages); }
TEST(FuzzRegressions, FrontDoors) { RunAll("front_doors", FuzzFrontDoors); }
