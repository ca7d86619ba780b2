// Keyword case through the real binary: on every real program of the
// corpus, properties written here from the rules; and on a small tree, the
// option against .editorconfig's zundrel_keyword_case.
//  - keep is today's text: --keyword-case keep writes what no option does;
//  - upper changes no byte but ASCII letters, and a letter only in case,
//    beyond the blanks the layout puts before a line that upper case
//    sends to column 1 (sub becomes SUB, which the layout's flush-left
//    rules read in upper case only): line for line, the bytes other than
//    blanks are the same apart from letter case;
//  - upper of a program and upper of the same program after lower (or
//    camel) give the same text, and upper twice is upper once.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/corpus_folder.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

std::string WithoutBlanks(const std::string& line) {
  std::string kept;
  for (char c : line)
    if (c != ' ' && c != '\t') kept += c;
  return kept;
}

// "" when `cased` has the lines of `kept`, each with the same bytes apart
// from blanks and the case of ASCII letters.
std::string OnlyLetterCase(const std::string& kept, const std::string& cased) {
  const std::vector<std::string> a = LinesOf(kept), b = LinesOf(cased);
  if (a.size() != b.size()) return "the numbers of lines differ";
  for (size_t n = 0; n < a.size(); ++n) {
    const std::string x = WithoutBlanks(a[n]), y = WithoutBlanks(b[n]);
    if (x.size() != y.size()) return "line " + std::to_string(n + 1) + " has other bytes";
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i] != y[i] && (!IsAsciiLetter(x[i]) || Upper(x[i]) != Upper(y[i])))
        return "line " + std::to_string(n + 1) + " changed beyond letter case: " + b[n].substr(0, 80);
  }
  return "";
}

// The .bas files under `root`, by their path relative to it, with their bytes.
std::map<std::string, std::string> Programs(const fs::path& root) {
  std::map<std::string, std::string> programs;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && ext == ".bas")
      programs[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path().string());
  }
  return programs;
}

// A copy of the corpus's programs in `folder`/`name`, formatted in place
// with the options of each run, one after another: the programs after each.
std::vector<std::map<std::string, std::string>> Formatted(const ScratchFolder& folder, const std::string& name,
                                                          const std::vector<std::vector<std::string>>& runs) {
  std::vector<std::map<std::string, std::string>> after;
  const fs::path to = fs::path(folder.path) / name;
  fs::create_directories(to);
  for (const auto& [path, bytes] : Programs(CorpusFolder())) {
    fs::create_directories((to / path).parent_path());
    folder.Write(name + "/" + path, bytes);
  }
  for (std::vector<std::string> words : runs) {
    words.push_back("--quiet");
    words.push_back("--");
    words.push_back(to.string());
    const ToolResult result = RunZundrelTool(folder.path, words);
    // Some files of the corpus are no text (status 2): they stay as they were.
    EXPECT_TRUE(result.status == 0 || result.status == 2) << result.status << "\n" << result.err.substr(0, 2000);
    EXPECT_EQ(result.err.find("internal error"), std::string::npos) << result.err.substr(0, 2000);
    after.push_back(Programs(to));
  }
  return after;
}

}  // namespace

TEST(KeywordCaseCorpus, UpperChangesOnlyLetterCaseAndLowerThenUpperIsUpper) {
  if (!fs::exists(CorpusFolder())) GTEST_SKIP() << "no corpus at " << CorpusFolder()
                                               << " (set ZUNDREL_CORPUS to its folder)";
  ScratchFolder folder;
  const auto today = Formatted(folder, "today", {{}})[0];
  const auto keep = Formatted(folder, "keep", {{"--keyword-case", "keep"}})[0];
  const auto upper = Formatted(folder, "upper", {{"--keyword-case", "upper"}, {"--keyword-case", "upper"}});
  const auto lower = Formatted(folder, "lower", {{"--keyword-case", "lower"}, {"--keyword-case", "upper"}});
  const auto camel = Formatted(folder, "camel", {{"--keyword-case=camel"}, {"--keyword-case=upper"}});
  ASSERT_GT(today.size(), 100u);
  size_t upper_cased = 0, lower_cased = 0;
  for (const auto& [path, text] : today) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(keep.at(path) == text);
    EXPECT_EQ(OnlyLetterCase(text, upper[0].at(path)), "");
    EXPECT_EQ(OnlyLetterCase(text, lower[0].at(path)), "");
    EXPECT_EQ(OnlyLetterCase(text, camel[0].at(path)), "");
    EXPECT_TRUE(upper[1].at(path) == upper[0].at(path));  // upper twice is upper once
    EXPECT_TRUE(lower[1].at(path) == upper[0].at(path));
    EXPECT_TRUE(camel[1].at(path) == upper[0].at(path));
    if (upper[0].at(path) != text) ++upper_cased;
    if (lower[0].at(path) != text) ++lower_cased;
  }
  // Real programs are mostly typed in QuickBasic's upper case: lower case
  // changes almost all, upper some.
  EXPECT_GT(lower_cased, today.size() * 3 / 4);
  EXPECT_GT(upper_cased, 0u);
  std::cout << today.size() << " programs; upper case changes " << upper_cased << ", lower case " << lower_cased
            << "\n";
}

TEST(KeywordCaseTool, OptionOverEditorconfigOverKeep) {
  ScratchFolder folder;
  const std::string source = "for i = 1 to 2\nprint \"for\"; i ' next\nnext i\n";
  folder.Write(".editorconfig", "root = true\n[*.bas]\nzundrel_keyword_case = Camel\n[odd.bas]\nzundrel_keyword_case = shout\n");
  folder.Write("a.bas", source);
  folder.Write("odd.bas", source);
  // The project's camel; a value that is none of the four, reported and not used.
  ToolResult r = RunZundrelTool(folder.path, {"--", "a.bas", "odd.bas"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(folder.Read("a.bas"), "    For i = 1 To 2\n        Print \"for\"; i          ' next\n    Next i\n");
  EXPECT_EQ(folder.Read("odd.bas"), "    for i = 1 to 2\n        print \"for\"; i          ' next\n    next i\n");
  EXPECT_NE(r.err.find("odd.bas: .editorconfig: zundrel_keyword_case = shout is not keep, upper, lower or camel; not used"),
            std::string::npos)
      << r.err;
  // The command line over the project; keep too.
  r = RunZundrelTool(folder.path, {"--keyword-case", "upper", "--", "a.bas"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(folder.Read("a.bas"), "    FOR i = 1 TO 2\n        PRINT \"for\"; i          ' next\n    NEXT i\n");
  r = RunZundrelTool(folder.path, {"--keyword-case=keep", "--check", "a.bas"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard input has the settings of --stdin-filename's file.
  r = RunZundrelTool(folder.path, {"--stdin-filename", "a.bas", "-"}, source);
  EXPECT_EQ(r.out, "    For i = 1 To 2\n        Print \"for\"; i          ' next\n    Next i\n");
  // A wrong value is an error of the command line.
  r = RunZundrelTool(folder.path, {"--keyword-case", "Upper", "a.bas"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--keyword-case: Upper is not keep, upper, lower or camel"), std::string::npos) << r.err;
}
