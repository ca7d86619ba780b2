// The man page, the README and --help of the real binary name the same
// options and environment settings in the same order, the man page and the
// README describe each option in the same words, and all show the same
// version. The man page's lists are its OPTIONS and ENVIRONMENT sections
// (each .TP tag and the text after it); the README's are the tables under
// "## Tool mode" and "## Host settings"; --help's are its "Options:" and
// "Environment" lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "support/binary_runner.h"
#include "tool/option_docs.h"

namespace {

// In the order the text has them, each once.
struct Names : std::vector<std::string> {
  using std::vector<std::string>::vector;
  void insert(const std::string& name) {
    if (std::find(begin(), end(), name) == end()) push_back(name);
  }
  bool contains(const std::string& name) const { return std::find(begin(), end(), name) != end(); }
  bool erase(const std::string& name) {
    auto it = std::find(begin(), end(), name);
    if (it == end()) return false;
    std::vector<std::string>::erase(it);
    return true;
  }
};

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
std::string RoffAsText(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ ?)"), "");
  return line;
}

struct Lists {
  Names options, settings;
  // Each option entry's tag and text as plain words: "--indent N" and
  // "Blanks per nesting level, ...".
  std::vector<std::pair<std::string, std::string>> entries;
};

// Roff text as plain text: the escapes of a blank, an ampersand and a
// backslash undone too.
std::string PlainMan(std::string line) {
  line = RoffAsText(line);
  line = std::regex_replace(line, std::regex(R"(\\ )"), " ");
  line = std::regex_replace(line, std::regex(R"(\\&)"), "");
  line = std::regex_replace(line, std::regex(R"(\\e)"), "\\");
  return line;
}

Lists FromManPage(const std::string& text) {
  Lists lists;
  std::vector<std::string> lines = LinesOf(text);
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(".SH ")) section = RoffAsText(lines[i]);
    if (lines[i] != ".TP" || i + 1 >= lines.size()) continue;
    const std::string tag = RoffAsText(lines[i + 1]);
    if (section == "OPTIONS") {
      Collect(tag, kOption, lists.options);
      std::string body;
      for (size_t j = i + 2; j < lines.size() && !lines[j].starts_with(".TP") && !lines[j].starts_with(".SH") &&
                             !lines[j].starts_with(".\\\"");
           ++j)
        body += (body.empty() ? "" : " ") + PlainMan(lines[j]);
      lists.entries.emplace_back(PlainMan(lines[i + 1]), body);
    }
    if (section == "ENVIRONMENT") Collect(tag, kSetting, lists.settings);
  }
  return lists;
}

// The rows of the first table under a "## " heading starting with
// `heading`.
std::vector<std::string> FirstTableRows(const std::string& text, const std::string& heading) {
  std::vector<std::string> rows;
  bool inside = false;
  for (const std::string& line : LinesOf(text)) {
    if (line.starts_with("## ")) inside = line.substr(3).starts_with(heading);
    if (!inside) continue;
    if (line.starts_with("|")) {
      if (line.starts_with("| ")) rows.push_back(line);
    } else if (!rows.empty()) {
      break;
    }
  }
  return rows;
}

// The first cell of each row: only what is written as code in it
// (`--indent N`, `ZUNDREL_PRINTER`), the spans joined by blanks.
std::vector<std::string> FirstCells(const std::string& text, const std::string& heading) {
  std::vector<std::string> cells;
  for (const std::string& line : FirstTableRows(text, heading)) {
    const size_t end = line.find(" |", 1);
    std::string cell = line.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    static const std::regex kCode("`([^`]*)`");
    std::string code;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kCode);
         it != std::sregex_iterator(); ++it)
      code += (*it)[1].str() + " ";
    cells.push_back(code);
  }
  return cells;
}

// The second cell of each row as plain text: code marks and stars taken
// out, an escaped bar a bar.
std::vector<std::string> SecondCells(const std::string& text, const std::string& heading) {
  std::vector<std::string> cells;
  for (const std::string& line : FirstTableRows(text, heading)) {
    const size_t start = line.find(" | ", 1);
    std::string cell;
    if (start != std::string::npos && line.ends_with(" |")) cell = line.substr(start + 3, line.size() - 2 - (start + 3));
    cell = std::regex_replace(cell, std::regex("[`*]"), "");
    cell = std::regex_replace(cell, std::regex(R"(\\[|])"), "|");
    cells.push_back(cell);
  }
  return cells;
}

Lists FromReadme(const std::string& text) {
  Lists lists;
  const std::vector<std::string> tags = FirstCells(text, "Tool mode");
  const std::vector<std::string> bodies = SecondCells(text, "Tool mode");
  for (size_t i = 0; i < tags.size(); ++i) {
    Collect(tags[i], kOption, lists.options);
    // "Word" of the heading row, "---" of the rule.
    if (tags[i].empty() || i >= bodies.size()) continue;
    std::string tag = tags[i];
    while (tag.ends_with(' ')) tag.pop_back();
    // `-z`, `--null`: the code spans joined by a comma, as the man page
    // writes them.
    lists.entries.emplace_back(std::regex_replace(tag, std::regex(" (?=-)"), ", "), bodies[i]);
  }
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
  // The entries' words, with the fonts and the escapes taken out.
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(FromManPage(".SH OPTIONS\n.TP\n\\fB\\-\\-indent\\fR \\fIN\\fR\nWidth in\n\\fB\\-\\-x\\fR\\ words.\n"
                        ".\\\" END\n.TP\n\\fB\\-z\\fR, \\fB\\-\\-null\\fR\n\\&.NUL\n.SH OTHER\ntext\n")
                .entries,
            (Entries{{"--indent N", "Width in --x words."}, {"-z, --null", ".NUL"}}));
  EXPECT_EQ(readme.entries, (Entries{{"PATH", "a path, not --this"}, {"-h, --help", "help"}, {"--indent N", "width"}}));
  EXPECT_EQ(FromReadme("## Tool mode\n| `-z`, `--null` | `a \\| b` *c* |\n").entries, (Entries{{"-z, --null", "a | b c"}}));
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
  // Each option in the same words in the man page and the README.
  ASSERT_EQ(man.entries.size(), readme.entries.size());
  for (size_t i = 0; i < man.entries.size(); ++i) {
    EXPECT_EQ(man.entries[i].first, readme.entries[i].first) << "entry " << i;
    EXPECT_EQ(man.entries[i].second, readme.entries[i].second) << man.entries[i].first;
  }
}

// The made sections are what the option table makes now: one who changes
// the table runs scripts/update-docs.sh.
TEST(DocsAgree, TheDocumentsHoldWhatTheOptionTableMakes) {
  const struct {
    const char* path;
    std::vector<MadeSection> sections;
  } documents[] = {
      {ZUNDREL_SOURCE_DIR "/README.md", ReadmeSections()},
      {ZUNDREL_SOURCE_DIR "/docs/zundrel.1", ManPageSections()},
  };
  for (const auto& document : documents) {
    const std::string text = ReadFile(document.path);
    for (const MadeSection& section : document.sections) {
      const auto spliced = Spliced(text, section);
      ASSERT_TRUE(spliced) << document.path << " lacks the marker lines " << section.begin;
      EXPECT_TRUE(*spliced == text) << document.path << ": " << section.begin
                                    << " is not as the option table makes it; run scripts/update-docs.sh";
    }
  }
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
