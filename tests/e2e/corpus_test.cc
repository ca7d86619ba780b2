// Every real program of the shared corpus through the real binary: the
// text of every line survives, and formatting again changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "support/binary_runner.h"
#include "support/corpus_folder.h"
#include "support/test_support.h"
#include "support/text_kept.h"

namespace fs = std::filesystem;

namespace {

using namespace text_kept;

fs::path CorpusDir() { return CorpusFolder(); }

}  // namespace

TEST(Corpus, EveryProgramKeepsItsTextAndFormatsStably) {
  if (!fs::exists(CorpusDir())) GTEST_SKIP() << "no corpus at " << CorpusDir()
                                            << " (set ZUNDREL_CORPUS to its folder)";
  int programs = 0, markers = 0, marked_programs = 0;
  for (auto& entry : fs::recursive_directory_iterator(CorpusDir())) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.is_regular_file() || ext != ".bas") continue;
    ++programs;
    const std::string name = entry.path().filename().string();
    const std::string input = ReadFile(entry.path().string());
    TempDir dir;
    dir.Write("P.BAS", input);
    BinaryResult first = RunZundrel(dir.path, {"P"});
    ASSERT_EQ(first.status, 0) << name << "\n" << Excerpt(first.output);
    ASSERT_TRUE(SameBytes(dir.Read("P.BAK"), input)) << name;
    const std::string output = dir.Read("P.BAS");

    int marked = 0;
    EXPECT_EQ(CompareTexts(input, output, marked), "") << name;
    markers += marked;
    if (marked) {
      ++marked_programs;
      continue;
    }
    BinaryResult second = RunZundrel(dir.path, {"P"});
    ASSERT_EQ(second.status, 0) << name;
    EXPECT_TRUE(SameBytes(dir.Read("P.BAS"), output)) << name << ": a second run changed the text";
  }
  EXPECT_GT(programs, 0);
  std::cout << programs << " programs, " << markers << " nesting-error markers in "
            << marked_programs << " of them\n";
}
