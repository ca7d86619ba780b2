#include "doc_table.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string CheckDocument(const std::string& relative_path, const std::string& text) {
  const std::string path = std::string(ZUNDREL_SOURCE_DIR) + "/" + relative_path;
  const char* update = std::getenv("ZUNDREL_UPDATE_DOCS");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return "";
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream current;
  current << in.rdbuf();
  if (current.str() == text) return "";
  return relative_path + " is not what the tests find; run the tests with ZUNDREL_UPDATE_DOCS=1 "
         "to write it, and commit it";
}
