// The option table's texts as roff and Markdown, and the splice of a made
// section between its marker lines.
#include "tool/option_docs.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionDocs, RoffHasFontsEscapesAndASentenceALine) {
  const struct {
    const char* text;
    const char* roff;
  } cases[] = {
      {"Writes `--check` for *PATH*. Then `x\\y`.", "Writes \\fB\\-\\-check\\fR for \\fIPATH\\fR.\nThen \\fBx\\ey\\fR.\n"},
      // A sentence ends only before a capital or code.
      {"The `.bas` files. `.bi` too. e.g. this.", "The \\fB.bas\\fR files.\n\\fB.bi\\fR too. e.g. this.\n"},
      // Inside code a dot and a blank end nothing.
      {"Run `a. B` now.", "Run \\fBa. B\\fR now.\n"},
      // A line that would be a request is text.
      {"'quoted' words.", "\\&'quoted' words.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ManText(c.text), c.roff) << c.text;
}

TEST(OptionDocs, ALongSentenceIsLinesOfEightyBytesWithTheSameWords) {
  std::string sentence;
  for (int i = 0; i < 40; ++i) sentence += (i ? " word" : "Word") + std::to_string(i);
  sentence += ".";
  const std::string roff = ManText(sentence);
  std::string joined;
  size_t lines = 0;
  for (size_t at = 0; at < roff.size();) {
    const size_t end = roff.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 80u);
    joined += (joined.empty() ? "" : " ") + roff.substr(at, end - at);
    at = end + 1;
    ++lines;
  }
  EXPECT_GT(lines, 1u);
  EXPECT_EQ(joined, sentence);
}

TEST(OptionDocs, MarkdownEscapesBarsAndFillsInTheVersion) {
  EXPECT_EQ(MarkdownCell("`a | b` *c* {version}"), std::string("`a \\| b` *c* ") + ZUNDREL_VERSION);
}

TEST(OptionDocs, SynopsisGroupsAreBracketsWithWhatFollowsThem) {
  EXPECT_EQ(SynopsisGroups("[--indent *N*] [--check | --diff] *PATH*... [--exclude *P*]... -"),
            (std::vector<std::string>{"[--indent N]", "[--check | --diff]", "PATH...", "[--exclude P]...", "-"}));
}

TEST(OptionDocs, SplicedReplacesWhatStandsBetweenTheMarkers) {
  const MadeSection section{"BEGIN x", "END x", "new\n"};
  EXPECT_EQ(Spliced("a\nBEGIN x: made\nold\nolder\nEND x\nb\n", section), "a\nBEGIN x: made\nnew\nEND x\nb\n");
  EXPECT_EQ(Spliced("BEGIN x\nEND x\n", section), "BEGIN x\nnew\nEND x\n");
  EXPECT_EQ(Spliced("a\nBEGIN x\nold\n", section), std::nullopt);
  EXPECT_EQ(Spliced("END x\nBEGIN x\n", section), std::nullopt);
}

}  // namespace
