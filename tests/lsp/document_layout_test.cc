// The nesting faults of a document found without laying it out are those
// the layout of the whole document finds (the model: LayOutDocumentLines
// over every line), on a table of programs and on every program of the
// corpus; where a line might fail to be laid out, nothing is given and the
// layout is left to find it. And the line starts kept through changes give
// the same nearest line at level 0 as starts read afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lsp/document_layout.h"
#include "lsp/document_lines.h"
#include "structure/program_structure.h"
#include "support/corpus_folder.h"

namespace {

std::vector<std::string> FaultTexts(const LayoutResult& result) {
  std::vector<std::string> texts;
  for (const StructureFault& fault : result.faults) texts.push_back(std::to_string(fault.line) + " " + FaultMessage(fault));
  texts.push_back(std::to_string(result.faults_not_listed) + " not listed");
  return texts;
}

void ExpectFaultsAsTheLayouts(const std::string& text, const std::string& name) {
  SCOPED_TRACE(name);
  const DocumentLines lines(text);
  const std::optional<LayoutResult> found = FaultsWithoutLayout(lines, 4);
  const LayoutResult laid_out = LayOutDocumentLines(lines, 0, lines.ProgramLineCount(), {}, 4, true, nullptr);
  if (!found) return;  // a line might not fit: the layout decides
  EXPECT_FALSE(laid_out.failure.has_value());
  EXPECT_EQ(FaultTexts(*found), FaultTexts(laid_out));
}

}  // namespace

TEST(LspDocumentLayout, FaultsWithoutLayoutAreTheLayouts) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"none", "IF A THEN\nPRINT 1\nEND IF\n"},
      {"left open", "SUB S\nIF A THEN\nEND SUB\n"},
      {"closes nothing", "END IF\nNEXT\n"},
      {"crossed", "IF A THEN\nFOR I = 1 TO 2\nEND IF\nNEXT\n"},
      {"open at the end", "DO\nWHILE A\n"},
      {"in lower case", "sub s\nif a then\nend sub\n"},
      {"a region", "' zundrel: off\nIF A THEN\n' zundrel: on\nEND IF\nEND IF\n"},
  };
  for (const auto& [name, text] : cases) ExpectFaultsAsTheLayouts(text, name);
  // A line that might not fit: nothing without a layout, which finds the
  // line too long.
  const std::string deep = "IF A THEN\nX = \"" + std::string(32760, 'x') + "\"\nEND IF\n";
  EXPECT_FALSE(FaultsWithoutLayout(DocumentLines(deep), 4).has_value());
  EXPECT_FALSE(FaultsWithoutLayout(DocumentLines("X = \"" + std::string(40000, 'x') + "\"\n"), 4).has_value());
}

TEST(LspDocumentLayout, FaultsWithoutLayoutAreTheLayoutsOnTheCorpus) {
  const std::filesystem::path corpus = CorpusFolder();
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  size_t programs = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".bas") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectFaultsAsTheLayouts(text, entry.path().string());
    ++programs;
  }
  EXPECT_GT(programs, 100u);
}

// Kept through changes, the starts give what starts read afresh give.
TEST(LspDocumentLayout, KeptLineStartsAsFresh) {
  std::string block;
  for (int i = 0; i < 3000; ++i) block += i % 3 == 0 ? "IF A THEN\n" : i % 3 == 1 ? "PRINT 1\n" : "END IF\n";
  DocumentLines lines("SUB S\n" + block + "END SUB\n" + block);
  KeptLineStarts kept;
  struct Change {
    TextPosition from, to;
    const char* text;
  };
  const std::vector<Change> changes = {{{5000, 0}, {5000, 0}, "FOR I = 1 TO 2\n"},
                                       {{10, 0}, {10, 0}, "DO\n"},
                                       {{11, 0}, {12, 0}, ""},
                                       {{0, 0}, {1, 0}, ""},
                                       {{8000, 0}, {8000, 0}, "END SUB\n"}};
  for (const Change& change : changes) {
    for (size_t line : {0u, 3u, 2999u, 5001u, 7000u, 8999u}) {
      KeptLineStarts fresh;
      const size_t expected = fresh.NearestLevelZeroLine(lines, line);
      EXPECT_EQ(kept.NearestLevelZeroLine(lines, line), expected) << line;
      EXPECT_EQ(kept.At(expected), fresh.At(expected));
    }
    kept.Changed(lines.Replace(change.from, change.to, change.text, PositionEncoding::kUtf16));
  }
}

// With a keyword case, QB64's words without their underscore are keywords
// on every line of a document that says $NOPREFIX on any program line:
// the first line's text, laid out in upper case, for a table of documents.
TEST(LspDocumentLayout, NoPrefixAnywhereInTheDocument) {
  struct Case {
    const char* name;
    std::string text;
    std::string first_line;  // laid out, in upper case
  };
  const std::vector<Case> cases = {
      {"said after", "display\n$noprefix\n", "    DISPLAY"},
      {"said before", "$noprefix\r\ndisplay\r\n", "    $NOPREFIX"},
      {"not said", "display\nprint 1\n", "    display"},
      {"after a byte-order mark", "\xEF\xBB\xBF$noprefix\ndisplay\n", "\xEF\xBB\xBF    $NOPREFIX"},
      {"after a line of other characters", "display \"\xC3\xA9\"\n\xC3\xA9 = 1: $noprefix\n", "    DISPLAY \"\xC3\xA9\""},
      {"in a string, a comment, DATA", "display\nprint \"$noprefix\"\n' $noprefix\ndata $noprefix\n", "    display"},
      {"a longer word", "display\n$noprefixed\n", "    display"},
      {"past the Ctrl-Z", "display\n\x1a$noprefix\n", "    display"},
      {"on the line of the Ctrl-Z, after it", "display\nprint 1\x1a$noprefix\n", "    display"},
      {"before the Ctrl-Z on its line", "display\n$noprefix\x1a\n", "    DISPLAY"},
  };
  const auto first_laid_out = [](const DocumentLines& lines) {
    std::string first;
    const LayoutResult result = LayOutDocumentLines(
        lines, 0, lines.ProgramLineCount(), {}, 4, true,
        [&](size_t line, std::string_view text) {
          if (line == 0) first = text;
        },
        KeywordCase::kUpper);
    EXPECT_FALSE(result.failure.has_value());
    return first;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentLines lines(c.text);
    EXPECT_EQ(first_laid_out(lines), c.first_line);
    // The same after a change that changes nothing, at each line (the
    // text is then held in two parts, split after that line).
    for (size_t at = 0; at < lines.LineCount(); ++at) {
      DocumentLines changed(c.text);
      changed.Replace({at, 0}, {at, 0}, "", PositionEncoding::kUtf16);
      EXPECT_EQ(first_laid_out(changed), c.first_line) << "after a change at line " << at;
    }
  }
  // A word cut short at the end of the text: its last letters, taken
  // out, are no longer part of it.
  DocumentLines cut("display\n$noprefix");
  cut.Replace({1, 3}, {1, 9}, "", PositionEncoding::kUtf16);
  EXPECT_EQ(first_laid_out(cut), "    display");
}
