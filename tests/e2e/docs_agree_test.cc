// The man page, the README and --help of the real binary name the same
// options and environment settings, and the same version. The man page's
// lists are its OPTIONS and ENVIRONMENT sections (each .TP tag); the
// README's are the first column of the tables under "## Tool mode" and
// "## Host settings"; --help's are its "Options:" and "Environment" lists.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "support/binary_runner.h"

namespace {

using Names = std::set<std::string>;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Words of a piece of text, split at blanks and the punctuation that
// separates them in a synopsis or a list.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (std::string(" \t|,[]\"`").find(c) != std::string::npos) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

const std::regex kOption("--?[a-z0-9-]*");
const std::regex kSetting("[A-Z][A-Z0-9_]+");

void Collect(const std::string& text, const std::regex& kind, Names& into) {
  for (const std::string& word : WordsOf(text))
    if (std::regex_match(word, kind)) into.insert(word);
}

// A man page line as text: escapes of a dash and font changes undone, the
// macro name dropped.
std::string ManText(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ ?)"), "");
  return line;
}

struct Lists {
  Names options, settings;
};

Lists FromManPage(const std::string& text) {
  Lists lists;
  std::vector<std::string> lines = LinesOf(text);
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(".SH ")) section = ManText(lines[i]);
    if (lines[i] != ".TP" || i + 1 >= lines.size()) continue;
    const std::string tag = ManText(lines[i + 1]);
    if (section == "OPTIONS") Collect(tag, kOption, lists.options);
    if (section == "ENVIRONMENT") Collect(tag, kSetting, lists.settings);
  }
  return lists;
}

// The first cell of each table row under a "## " heading starting with
// `heading`, up to the next "## " heading.
std::vector<std::string> FirstCells(const std::string& text, const std::string& heading) {
  std::vector<std::string> cells;
  bool inside = false;
  for (const std::string& line : LinesOf(text)) {
    if (line.starts_with("## ")) inside = line.substr(3).starts_with(heading);
    if (!inside || !line.starts_with("| ")) continue;
    const size_t end = line.find(" |", 1);
    std::string cell = line.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    // Only what is written as code: `--indent N`, `ZUNDREL_PRINTER`.
    static const std::regex kCode("`([^`]*)`");
    std::string code;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kCode);
         it != std::sregex_iterator(); ++it)
      code += (*it)[1].str() + " ";
    cells.push_back(code);
  }
  return cells;
}

Lists FromReadme(const std::string& text) {
  Lists lists;
  for (const std::string& cell : FirstCells(text, "Tool mode")) Collect(cell, kOption, lists.options);
  for (const std::string& cell : FirstCells(text, "Host settings")) Collect(cell, kSetting, lists.settings);
  return lists;
}

// The lists of --help: the indented lines after "Options:" and after the
// line starting "Environment", each up to an empty line; the names are what
// stands before the two blanks that start the description.
Lists FromHelp(const std::string& text) {
  Lists lists;
  Names* into = nullptr;
  for (const std::string& line : LinesOf(text)) {
    if (line.empty()) into = nullptr;
    if (into && line.starts_with("  ")) {
      const size_t gap = line.find("  ", 2);
      const std::string names = line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
      Collect(names, into == &lists.options ? kOption : kSetting, *into);
    }
    if (line == "Options:") into = &lists.options;
    if (line.starts_with("Environment")) into = &lists.settings;
  }
  return lists;
}

std::string Joined(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

std::string Help() {
  TempDir dir;
  ToolResult r = RunZundrelTool(dir.path, {"--help"});
  EXPECT_EQ(r.status, 0);
  return r.out;
}

}  // namespace

TEST(DocsAgree, TheParsersSeeTheLists) {
  // Each reader on a small sample, so that a list read as empty is not
  // taken for agreement.
  Lists man = FromManPage(".SH OPTIONS\n.TP\n.BI \\-\\-indent \" N\"\ntext \\-\\-not\n.TP\n.BR \\-h \", \" \\-\\-help\n"
                          ".SH ENVIRONMENT\n.TP\n.B ZUNDREL_PRINTER\nThe PRINTER\n");
  EXPECT_EQ(man.options, (Names{"--indent", "-h", "--help"}));
  EXPECT_EQ(man.settings, (Names{"ZUNDREL_PRINTER"}));
  Lists readme = FromReadme("## Tool mode\n| Word | Meaning |\n|---|---|\n| `PATH` | a path, not `--this` |\n"
                            "| `-h`, `--help` | help |\n| `--indent N` | width |\n## Host settings\n"
                            "| `SOURCE_DATE_EPOCH` | date |\n## Other\n| `--other` | x |\n");
  EXPECT_EQ(readme.options, (Names{"-h", "--help", "--indent"}));
  EXPECT_EQ(readme.settings, (Names{"SOURCE_DATE_EPOCH"}));
  Lists help = FromHelp("Usage: zundrel --no\n\nOptions:\n  -h, --help  show --this\n  -    stdin\n\n"
                        "Environment (DOS):\n  PAPERSIZE  the PAPER\n\nExit status:\n  0  ok\n");
  EXPECT_EQ(help.options, (Names{"-h", "--help", "-"}));
  EXPECT_EQ(help.settings, (Names{"PAPERSIZE"}));
}

TEST(DocsAgree, ManPageReadmeAndHelpNameTheSameOptionsAndSettings) {
  Lists man = FromManPage(ReadFile(ZUNDREL_SOURCE_DIR "/docs/zundrel.1"));
  Lists readme = FromReadme(ReadFile(ZUNDREL_SOURCE_DIR "/README.md"));
  const std::string help_text = Help();
  const Lists help = FromHelp(help_text);
#ifdef _WIN32
  // The Windows build draws no PDF listing: its --help names neither the
  // PDF's settings nor a .pdf printer, which the documents name for Linux.
  for (const char* pdf_only : {"PAPERSIZE", "PAPERCONF"}) {
    EXPECT_TRUE(readme.settings.erase(pdf_only)) << pdf_only;
    EXPECT_TRUE(man.settings.erase(pdf_only)) << pdf_only;
  }
  EXPECT_EQ(help_text.find(".pdf"), std::string::npos) << help_text;
  EXPECT_EQ(help_text.find("PDF"), std::string::npos) << help_text;
#endif
  ASSERT_TRUE(help.options.contains("--check")) << Joined(help.options);
  ASSERT_TRUE(help.settings.contains("ZUNDREL_PRINTER")) << Joined(help.settings);
  EXPECT_EQ(Joined(man.options), Joined(help.options)) << "the man page's OPTIONS and --help";
  EXPECT_EQ(Joined(readme.options), Joined(help.options)) << "the README's tool-mode table and --help";
  EXPECT_EQ(Joined(man.settings), Joined(help.settings)) << "the man page's ENVIRONMENT and --help";
  EXPECT_EQ(Joined(readme.settings), Joined(help.settings)) << "the README's host settings and --help";
}

TEST(DocsAgree, HelpFitsEightyColumnsAndShowsTheEndOfOptions) {
  const std::string help = Help();
  for (const std::string& line : LinesOf(help)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_NE(help.find("[--] PATH..."), std::string::npos) << help;
  EXPECT_NE(help.find("--indent=2"), std::string::npos) << "the = form of a value is shown";
}

TEST(DocsAgree, OneVersionEverywhere) {
  TempDir dir;
  ToolResult version = RunZundrelTool(dir.path, {"--version"});
  EXPECT_EQ(version.status, 0);
  std::smatch m;
  const std::string line = version.out;
  ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(zundrel (\S+) \(DOS screens of version (\S+)\)\n)"))) << line;
  EXPECT_EQ(m[1].str(), ZUNDREL_VERSION);
  // The DOS usage screen shows the DOS program's own version.
  BinaryResult usage = RunZundrel(dir.path, {});
  EXPECT_NE(usage.output.find("Version " + m[2].str() + " "), std::string::npos) << usage.output;
  // The README's package names carry the version.
  const std::string readme = ReadFile(ZUNDREL_SOURCE_DIR "/README.md");
  static const std::regex kPackageName(R"(zundrel(_|-)([0-9][0-9.]*[0-9])(_amd64[.]deb|-windows))");
  int names = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), kPackageName); it != std::sregex_iterator();
       ++it, ++names)
    EXPECT_EQ((*it)[2].str(), ZUNDREL_VERSION) << (*it)[0].str();
  EXPECT_GT(names, 0) << "the README names the packages";
  // The README quotes --version as it is.
  EXPECT_NE(readme.find(line.substr(0, line.size() - 1)), std::string::npos)
      << "README.md does not show " << line;
}

// The README's example of the layout, checked by hand against the rules, is
// what tool mode writes for the program shown before it.
TEST(DocsAgree, TheReadmesLayoutExampleIsWhatTheProgramWrites) {
  std::vector<std::string> blocks;
  bool inside_section = false, inside_block = false;
  for (const std::string& line : LinesOf(ReadFile(ZUNDREL_SOURCE_DIR "/README.md"))) {
    if (line.starts_with("## ")) inside_section = line == "## What the layout looks like";
    if (!inside_section) continue;
    if (line == "```basic") {
      inside_block = true;
      blocks.emplace_back();
    } else if (line == "```") {
      inside_block = false;
    } else if (inside_block) {
      blocks.back() += line + "\n";
    }
  }
  ASSERT_EQ(blocks.size(), 2u) << "the section shows a program before and after";
  TempDir dir;
  dir.Write("layout.bas", blocks[0]);
  ToolResult r = RunZundrelTool(dir.path, {"--quiet", "--", "layout.bas"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Read("layout.bas"), blocks[1]);
}
