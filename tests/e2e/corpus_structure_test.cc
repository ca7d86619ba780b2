// The real programs of the shared corpus read for the structure, as
// properties that must hold on any real file, checked through the real
// binary (tool mode in place on a folder, the DOS run on each program):
// - the letter case of the keywords does not move a line: tool mode gives
//   every line of a program the same leading blanks as it gives the same
//   program with its ASCII letters upper-cased;
// - where a program has nothing the DOS count reads otherwise (the scan
//   below, written here: keywords only in upper case, NEXT with one name,
//   no block statement behind a colon or a line number but a one-line loop,
//   the flush-left words as whole words, no byte-order mark) and no fault
//   in its nesting (blocks matched by kind on the scan's own stack), tool
//   mode's text is the DOS run's, line for line, a blank line empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/binary_runner.h"
#include "support/corpus_folder.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(at, end - at));
    at = end;
    if (at < text.size()) at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  }
  return lines;
}

size_t LeadingBlanks(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '$' || c == '%' ||
         c == '!' || c == '#' || c == '&';
}

bool Same(std::string_view a, std::string_view b) {  // ignoring ASCII case
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const std::vector<std::string_view> kWords = {"IF",  "THEN", "ELSE",   "ELSEIF",   "END",  "FOR",     "NEXT",
                                              "DO",  "LOOP", "WHILE",  "WEND",     "SELECT", "CASE", "SUB",
                                              "FUNCTION", "TYPE", "DEF", "SEG", "DECLARE", "DIM", "REM"};
bool IsWord(std::string_view w) {
  return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view k) { return Same(w, k); });
}

// The scan's view of a line: its statements outside strings, up to the
// comment (an apostrophe, or REM as a word in any case).
struct Scanned {
  std::vector<std::string> statements;
  bool lower_rem = false;  // a comment begun by REM not in upper case
};

Scanned Scan(const std::string& line) {
  Scanned out;
  std::string current;
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') in_string = !in_string;
    if (!in_string) {
      if (c == '\'') break;
      const bool word_start = i == 0 || !IsNameChar(line[i - 1]);
      if (word_start && i + 3 <= line.size() && Same(line.substr(i, 3), "REM") &&
          (i + 3 == line.size() || !IsNameChar(line[i + 3]))) {
        if (line.substr(i, 3) != "REM") out.lower_rem = true;
        break;
      }
      if (c == ':') {
        out.statements.push_back(current);
        current.clear();
        continue;
      }
    }
    current += c;
  }
  out.statements.push_back(current);
  for (std::string& s : out.statements) {
    const size_t b = s.find_first_not_of(" \t");
    s = b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(" \t") - b + 1);
  }
  return out;
}

// The words of a statement, and whether a keyword there is spelled in
// another case or stands against a character no blank parts from it.
std::vector<std::string> Words(const std::string& s, bool& odd) {
  std::vector<std::string> words;
  bool in_string = false;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '"') in_string = !in_string;
    if (in_string || !IsNameChar(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && IsNameChar(s[j])) ++j;
    const std::string w = s.substr(i, j - i);
    if (IsWord(w)) {
      if (w != Upper(w)) odd = true;
      if (j < s.size() && s[j] != ' ' && s[j] != '(' && s[j] != ',' && words.empty()) odd = true;
      if (j < s.size() && s[j] == '(' && words.empty()) odd = true;
    }
    words.push_back(w);
    i = j;
  }
  return words;
}

// Whether the program is one the scan finds free of what the DOS count
// reads otherwise, and of faults in its nesting.
bool PlainProgram(const std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) return false;
  std::vector<std::string> open;  // the kinds of the open blocks, by their opening words
  const auto close = [&](const std::string& kind) {
    if (open.empty() || open.back() != kind) return false;
    open.pop_back();
    return true;
  };
  for (const std::string& line : Lines(text)) {
    const Scanned scanned = Scan(line);
    if (scanned.lower_rem) return false;
    bool odd = false;
    // The flush-left words: as a match of the line's first letters (the DOS
    // run) and as whole words (tool mode) alike.
    std::string t = line.substr(LeadingBlanks(line));
    for (std::string_view w : {"SUB", "FUNCTION", "DECLARE", "DIM", "END SUB", "END FUNCTION"}) {
      const bool prefix = t.starts_with(w);
      const bool word = prefix && (t.size() == w.size() || !IsNameChar(t[w.size()]));
      if (prefix != word) return false;
    }
    if (t.starts_with("END ") && t.find_first_not_of(' ', 4) != 4) return false;  // END  SUB
    int loop_opens = 0, loop_closes = 0;
    std::string loop;  // the first statement's loop keyword, for a one-line loop
    for (size_t k = 0; k < scanned.statements.size(); ++k) {
      const std::vector<std::string> words = Words(scanned.statements[k], odd);
      if (odd) return false;
      if (words.empty()) continue;
      const std::string& w = words[0];
      if (k == 0 && std::isdigit(static_cast<unsigned char>(w[0])) && words.size() > 1 && IsWord(words[1]))
        return false;  // a statement behind a line number
      const bool one_line_if = w == "IF" && !(words.back() == "THEN" && k + 1 == scanned.statements.size());
      const bool block = w == "IF" ? !one_line_if
                                    : w == "ELSE" || w == "ELSEIF" || w == "END" || w == "FOR" || w == "NEXT" ||
                                          w == "DO" || w == "LOOP" || w == "WHILE" || w == "WEND" ||
                                          w == "SELECT" || w == "CASE" || w == "SUB" || w == "FUNCTION" ||
                                          w == "TYPE" || (w == "DEF" && words.size() > 1 && words[1] != "SEG" &&
                                                          scanned.statements[k].find('=') == std::string::npos);
      if (w == "NEXT" && scanned.statements[k].find(',') != std::string::npos) return false;
      if (w == "END" && words.size() == 1 && scanned.statements[k] != "END") return false;
      if (w == "END" && words.size() > 1 && words[1] != "IF" && words[1] != "SELECT" && words[1] != "SUB" &&
          words[1] != "FUNCTION" && words[1] != "TYPE" && words[1] != "DEF")
        return false;  // END 1: a closer to the DOS count
      if (k == 0 && (w == "FOR" || w == "DO" || w == "WHILE")) loop = w;
      if (k > 0 && block) {
        // Behind a colon only the statements of a one-line loop.
        const bool same_loop = (loop == "FOR" && (w == "FOR" || w == "NEXT")) ||
                               (loop == "DO" && (w == "DO" || w == "LOOP")) ||
                               (loop == "WHILE" && (w == "WHILE" || w == "WEND"));
        if (!same_loop) return false;
      }
      if (!loop.empty()) {
        if (w == "FOR" || w == "DO" || w == "WHILE") ++loop_opens;
        if (w == "NEXT" || w == "LOOP" || w == "WEND") ++loop_closes;
      }
      if (one_line_if) break;  // the rest of the line is the IF's
      if (k > 0) continue;
      // The first statement: the nesting by kind.
      if (w == "IF" || w == "FOR" || w == "DO" || w == "WHILE" || w == "SELECT" || w == "SUB" || w == "FUNCTION" ||
          w == "TYPE" || (w == "DEF" && block)) {
        if ((w == "SUB" || w == "FUNCTION") && !open.empty()) return false;
        open.push_back(w);
      }
      if (w == "ELSE" || w == "ELSEIF") {
        if (open.empty() || open.back() != "IF") return false;
      }
      if (w == "CASE" && (open.empty() || open.back() != "SELECT")) return false;
      if (w == "END" && words.size() > 1 && !close(words[1] == "DEF" ? "DEF" : words[1])) return false;
      if (w == "NEXT" && !close("FOR")) return false;
      if (w == "LOOP" && !close("DO")) return false;
      if (w == "WEND" && !close("WHILE")) return false;
    }
    if (!loop.empty() && loop_opens > 1 && loop_opens != loop_closes + 1) return false;
    if (!loop.empty() && loop_opens == loop_closes) {
      open.pop_back();  // a one-line loop opened nothing
    }
  }
  return open.empty();
}

struct Program {
  std::string name;  // below the corpus folder
  std::string text;
};

std::vector<Program> CorpusPrograms() {
  std::vector<Program> programs;
  for (auto& entry : fs::recursive_directory_iterator(CorpusFolder())) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.is_regular_file() || ext != ".bas") continue;
    programs.push_back({fs::relative(entry.path(), CorpusFolder()).string(), ReadFile(entry.path().string())});
  }
  std::sort(programs.begin(), programs.end(), [](const Program& a, const Program& b) { return a.name < b.name; });
  return programs;
}

}  // namespace

TEST(CorpusStructure, LetterCaseMovesNoLine) {
  if (!fs::exists(CorpusFolder())) GTEST_SKIP() << "no corpus at " << CorpusFolder();
  const std::vector<Program> programs = CorpusPrograms();
  ASSERT_GT(programs.size(), 0u);
  TempDir dir;
  for (const Program& p : programs) {
    dir.Write("as-written/" + p.name, p.text);
    dir.Write("upper/" + p.name, Upper(p.text));
  }
  const ToolResult run = RunZundrelTool(dir.path, {"--quiet", "--", "as-written", "upper"});
  // A file that fails is left as it was, in both spellings alike.
  (void)run;
  size_t lines = 0, differing_programs = 0;
  for (const Program& p : programs) {
    const std::vector<std::string> a = Lines(dir.Read("as-written/" + p.name));
    const std::vector<std::string> b = Lines(dir.Read("upper/" + p.name));
    ASSERT_EQ(a.size(), b.size()) << p.name;
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_EQ(LeadingBlanks(a[i]), LeadingBlanks(b[i])) << p.name << " line " << i + 1 << ": " << a[i];
    lines += a.size();
    if (p.text != Upper(p.text)) ++differing_programs;
  }
  std::cout << programs.size() << " programs, " << lines << " lines; " << differing_programs
            << " of them change when upper-cased\n";
}

TEST(CorpusStructure, PlainProgramsLayOutAsTheDosRunDoes) {
  if (!fs::exists(CorpusFolder())) GTEST_SKIP() << "no corpus at " << CorpusFolder();
  const std::vector<Program> programs = CorpusPrograms();
  TempDir tool;
  size_t plain = 0;
  for (const Program& p : programs)
    if (PlainProgram(p.text)) tool.Write(p.name, p.text);
  const ToolResult run = RunZundrelTool(tool.path, {"--quiet", "--", "."});
  // No nesting error in them: the scan found none, and the structure agrees.
  EXPECT_EQ(run.err, "");
  for (const Program& p : programs) {
    if (!PlainProgram(p.text)) continue;
    ++plain;
    TempDir dos;
    dos.Write("P.BAS", p.text);
    const BinaryResult dos_run = RunZundrel(dos.path, {"P"});
    ASSERT_EQ(dos_run.status, 0) << p.name;
    const std::vector<std::string> expected = Lines(dos.Read("P.BAS"));
    const std::vector<std::string> got = Lines(tool.Read(p.name));
    ASSERT_EQ(got.size(), expected.size()) << p.name;
    for (size_t i = 0; i < got.size(); ++i) {
      // A blank line: the DOS run writes its blanks, tool mode none.
      const bool blank = expected[i].find_first_not_of(' ') == std::string::npos;
      EXPECT_EQ(got[i], blank ? std::string() : expected[i]) << p.name << " line " << i + 1;
    }
  }
  EXPECT_GT(plain, programs.size() / 2) << "the scan takes too few programs for the check to mean much";
  std::cout << plain << " of " << programs.size() << " programs are plain: laid out as the DOS run does\n";
}
