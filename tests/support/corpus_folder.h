#ifndef ZUNDREL_TESTS_SUPPORT_CORPUS_FOLDER_H_
#define ZUNDREL_TESTS_SUPPORT_CORPUS_FOLDER_H_

#include <cstdlib>
#include <filesystem>

// The shared corpus of real programs: where ZUNDREL_CORPUS says, else
// beside the checkout.
inline std::filesystem::path CorpusFolder() {
  const char* named = std::getenv("ZUNDREL_CORPUS");
  if (named && *named) return std::filesystem::path(named);
  return std::filesystem::path(ZUNDREL_SOURCE_DIR) / ".." / "shared" / "corpus";
}

#endif  // ZUNDREL_TESTS_SUPPORT_CORPUS_FOLDER_H_
