#include "support/doc_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string CheckDocument(const std::string& relative_path, const std::string& text) {
  const std::string path = std::string(ZUNDREL_SOURCE_DIR) + "/" + relative_path;
  const char* update = std::getenv("ZUNDREL_UPDATE_DOCS");
  if (update && std::string(update) == "1") {
    // A table states only what its test found to hold.
    if (::testing::Test::HasFailure())
      return relative_path + " not written: the test's checks failed";
    std::ofstream(path, std::ios::binary) << text;
    return "";
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream current;
  current << in.rdbuf();
  if (current.str() == text) return "";
  // The first line that differs, not the whole table.
  std::istringstream committed(current.str()), found(text);
  std::string want, got;
  int line = 0;
  while (true) {
    ++line;
    bool more_committed = static_cast<bool>(std::getline(committed, want));
    bool more_found = static_cast<bool>(std::getline(found, got));
    if (!more_committed) want = "(the end of the file)";
    if (!more_found) got = "(the end of the table)";
    if (want != got || !more_committed || !more_found) break;
  }
  return relative_path + " is not what the tests find; run the tests with ZUNDREL_UPDATE_DOCS=1 "
         "to write it, and commit it. First difference, line " + std::to_string(line) +
         ":\n  committed: " + want + "\n  found:     " + got;
}
