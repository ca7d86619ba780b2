// Every real program of the shared corpus through the real binary: the
// text of every line survives, and formatting again changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "binary_runner.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

// Lines as the tool reads them: CR, LF or CR LF end a line, NULs go, the
// first Ctrl-Z ends the text.
Lines SplitLines(const std::string& data) {
  Lines lines;
  std::string line;
  bool pending = false;
  for (size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c == '\x1a') break;
    if (c == '\0') continue;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    pending = true;
  }
  if (pending) lines.push_back(line);
  return lines;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when `out` is `in` with other blanks at its ends and in at most one
// run of blanks inside (the one before the comment).
bool SameText(const std::string& in_line, const std::string& out_line) {
  std::string in = Trim(in_line), out = Trim(out_line);
  if (in == out) return true;
  size_t i = 0;
  while (i < in.size() && i < out.size() && in[i] == out[i]) ++i;
  while (i > 0 && (IsBlank(in[i - 1]) || IsBlank(out[i - 1]))) --i;
  size_t a = i, b = i;
  while (a < in.size() && IsBlank(in[a])) ++a;
  while (b < out.size() && IsBlank(out[b])) ++b;
  return in.substr(a) == out.substr(b);
}

fs::path CorpusDir() { return fs::path(ZUNDREL_SOURCE_DIR) / ".." / "shared" / "corpus"; }

}  // namespace

TEST(Corpus, EveryProgramKeepsItsTextAndFormatsStably) {
  if (!fs::exists(CorpusDir())) GTEST_SKIP() << "no corpus at " << CorpusDir();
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
    ASSERT_EQ(first.status, 0) << name << "\n" << first.output;
    ASSERT_EQ(dir.Read("P.BAK"), input) << name;
    const std::string output = dir.Read("P.BAS");

    Lines in = SplitLines(input), out = SplitLines(output);
    size_t k = 0;
    int marked = 0;
    for (const std::string& line : out) {
      if (line == kMarker) {
        ++marked;
        continue;
      }
      ASSERT_LT(k, in.size()) << name;
      EXPECT_TRUE(SameText(in[k], line)) << name << " line " << k + 1 << "\n"
                                         << in[k] << "\n" << line;
      ++k;
    }
    EXPECT_EQ(k, in.size()) << name;
    markers += marked;
    if (marked) {
      ++marked_programs;
      continue;
    }
    BinaryResult second = RunZundrel(dir.path, {"P"});
    ASSERT_EQ(second.status, 0) << name;
    EXPECT_EQ(dir.Read("P.BAS"), output) << name << ": a second run changed the text";
  }
  EXPECT_GT(programs, 0);
  std::cout << programs << " programs, " << markers << " nesting-error markers in "
            << marked_programs << " of them\n";
}
