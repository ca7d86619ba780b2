// The check that a layout kept a line's meaning: a table of source lines
// and what a layout made of them, with whether the promise holds by its
// rule (the same bytes apart from blanks and tabs, in order; with a case
// asked, letters of keywords outside strings, and after an apostrophe only
// of a metacommand, may change case), and the one layout loop stopped by it
// when a test makes a line wrong on purpose.
#include "indent/meaning_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "indent/line_layout.h"

namespace {

TEST(MeaningCheck, TableOfLines) {
  struct Case {
    const char* source;
    const char* laid_out;
    bool kept;        // without a case asked
    bool kept_cased;  // with one
  };
  const std::vector<Case> cases = {
      // Blanks and tabs move, nothing else.
      {"PRINT x", "        PRINT x", true, true},
      {"  \tx = 1 ' set", "    x = 1           ' set", true, true},
      {"x = 1   ", "x = 1", true, true},
      {"   ", "", true, true},
      {"", "", true, true},
      {"a\tb", "a b", true, true},
      {"PRINT \"a  b\"", "PRINT \"a b\"", true, true},  // blanks in a string are blanks too
      {"x = 1", "x = 1 ", true, true},
      // A byte lost, added, changed or moved.
      {"PRINT x", "PRINT ", false, false},
      {"PRINT x", "PRINT xx", false, false},
      {"PRINT x", "PRINT y", false, false},
      {"1e-3", "1e - 3", true, true},  // only blanks: the rule allows it
      {"1e-3", "1e-30", false, false},
      {"AB", "BA", false, false},
      {"x = 1", "", false, false},
      {"", "x", false, false},
      {"PRINT \xb3", "PRINT \xb4", false, false},
      // Letter case: only keywords, only when asked, never in a string.
      {"print x", "PRINT x", false, true},
      {"Print x", "print x", false, true},
      {"print X", "PRINT x", false, false},                 // x is a name
      {"PRINTER = 1", "printer = 1", false, false},         // a name holding a keyword
      {"a$ = chr$(1)", "a$ = CHR$(1)", false, true},
      {"a$ = \"print\"", "a$ = \"PRINT\"", false, false},     // inside a string
      {"PRINT \"x\"; tab(2)", "PRINT \"x\"; TAB(2)", false, true},  // after a closed string
      {"x = 1 ' print it", "x = 1 ' PRINT it", false, false},  // inside a comment
      {"' $include: 'a.bi'", "' $INCLUDE: 'a.bi'", false, true},  // a metacommand in one
      {"$console", "$CONSOLE", false, true},
      {"_display", "_DISPLAY", false, true},
      {"display", "DISPLAY", false, true},  // the word without its underscore
      {"rec.print = 1", "rec.PRINT = 1", false, false},
      {"p(1).color = 1", "p(1).COLOR = 1", false, false},  // an element of a TYPE
      {"$noprefix2declare", "$NOPREFIX2declare", false, false},
      {"2print", "2PRINT", false, false},
      {"print x", "PRINT  x", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepsMeaning(c.source, c.laid_out, false), c.kept) << c.source << " / " << c.laid_out;
    EXPECT_EQ(KeepsMeaning(c.source, c.laid_out, true), c.kept_cased) << c.source << " / " << c.laid_out;
  }
  // Long lines, compared eight bytes at a time: a difference anywhere.
  const std::string code(1000, 'z');
  for (size_t at : {0u, 7u, 8u, 9u, 500u, 999u}) {
    std::string wrong = code;
    wrong[at] = 'y';
    EXPECT_FALSE(KeepsMeaning(code, "    " + wrong, false)) << at;
    EXPECT_TRUE(KeepsMeaning(code, "    " + code, false));
  }
}

// The rule written out as a model: the bytes other than blanks and tabs,
// in order, are the same. Pairs of lines around the check's block sizes
// (4, 8, 16 and 32 bytes) and up to several blocks long, each alone in an
// allocation of its own size so that a read past either line is caught
// under AddressSanitizer: the source re-blanked as a layout would (its
// leading blanks, a gap, its trailing blanks changed), then a byte
// changed, dropped or added, or a blank made a tab, anywhere; and lines
// unrelated to each other.
TEST(MeaningCheck, AgreesWithTheRuleOnRandomLines) {
  const auto stripped = [](const std::string& line) {
    std::string kept;
    for (char c : line)
      if (c != ' ' && c != '\t') kept += c;
    return kept;
  };
  std::mt19937 random(12345);
  const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string alphabet = "  \t\tab'\"x.";
  const auto line_of = [&](size_t length) {
    std::string line;
    for (size_t k = 0; k < length; ++k) line += alphabet[below(alphabet.size())];
    return line;
  };
  const auto reblanked = [&](const std::string& line) {
    std::string out(below(40), ' ');
    size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    for (; k < line.size(); ++k) {
      if (line[k] == ' ' && below(4) == 0) {
        out.append(below(20), ' ');
        continue;
      }
      out += line[k];
    }
    while (!out.empty() && out.back() == ' ' && below(2) == 0) out.pop_back();
    return out;
  };
  size_t kept = 0, changed = 0;
  for (int round = 0; round < 200000; ++round) {
    const std::string source = line_of(below(4) == 0 ? below(100) : below(40));
    std::string out = below(8) == 0 ? line_of(below(70)) : reblanked(source);
    switch (below(6)) {
      case 0:
        if (!out.empty()) out[below(out.size())] = alphabet[below(alphabet.size())];
        break;
      case 1:
        if (!out.empty()) out.erase(below(out.size()), 1);
        break;
      case 2:
        out.insert(below(out.size() + 1), 1, alphabet[below(alphabet.size())]);
        break;
      case 3:
        for (char& c : out)
          if (c == ' ' && below(3) == 0) c = '\t';
        break;
      default:
        break;
    }
    const std::unique_ptr<char[]> a(new char[source.size() + 1]), b(new char[out.size() + 1]);
    // Each line at the very end of its allocation.
    char* const s = a.get() + 1;
    char* const o = b.get() + 1;
    std::memcpy(s, source.data(), source.size());
    std::memcpy(o, out.data(), out.size());
    const bool expected = stripped(source) == stripped(out);
    ASSERT_EQ(KeepsMeaning(std::string_view(s, source.size()), std::string_view(o, out.size()), false), expected)
        << "\"" << source << "\" / \"" << out << "\"";
    (expected ? kept : changed) += 1;
  }
  // Both outcomes are met often.
  EXPECT_GT(kept, 50000u);
  EXPECT_GT(changed, 50000u);
}

// Makes the layout wrong on purpose while it is set.
struct LayoutFault {
  explicit LayoutFault(LayoutFaultForTests fault) { g_layout_fault_for_tests = fault; }
  ~LayoutFault() { g_layout_fault_for_tests = nullptr; }
};

struct Laying {
  std::vector<ClassifiedLine> lines;
  std::vector<char> buffer = std::vector<char>(4096 + kLayoutRoomPerLine);
  LaidOutRun out;

  explicit Laying(const std::vector<std::string>& source, KeywordCase keyword_case = KeywordCase::kKeep) {
    for (const std::string& line : source) lines.push_back(ClassifyLine(line));
    LayoutOptions options;
    options.breaks = NestingBreaks::kReported;
    options.keyword_case = keyword_case;
    for (const std::string& line : source) options.no_prefix = options.no_prefix || SaysNoPrefix(line);
    LayOutLines({.lines = lines, .last_line = LastLine::kEndsProgram, .buffer = buffer.data(), .fill = 4096},
                options, out);
  }
};

const std::vector<std::string> kProgram = {"FOR i = 1 TO 2", "PRINT \"Hi\"; i", "NEXT i", "END"};

// The rule written out: the bytes other than blanks and tabs, in order.
std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\t') kept += c;
  return kept;
}

// Lines of every length up to past four of the check's 16-byte steps, laid
// out with blanks before them and moved inside them, and with a byte
// changed, lost or added at every place: the check says what the rule
// says, wherever the step boundaries fall.
TEST(MeaningCheck, AgreesWithTheRuleAtEveryLengthAndPlace) {
  for (size_t length = 0; length <= 70; ++length) {
    std::string source;
    for (size_t i = 0; i < length; ++i) source += i % 7 == 3 ? ' ' : static_cast<char>('a' + (i * 5) % 26);
    for (size_t lead : {0, 1, 7, 8, 9, 15, 16, 17, 33}) {
      const std::string indented = std::string(lead, ' ') + source;
      std::vector<std::string> laid;
      laid.push_back(indented);
      for (size_t at = 0; at <= indented.size(); ++at) {
        laid.push_back(indented.substr(0, at) + "   " + indented.substr(at));  // blanks added
        laid.push_back(indented.substr(0, at) + "#" + indented.substr(at));    // a byte added
        if (at < indented.size()) {
          std::string changed = indented;
          changed[at] = changed[at] == 'z' ? 'y' : 'z';
          laid.push_back(changed);
          laid.push_back(indented.substr(0, at) + indented.substr(at + 1));  // a byte lost
        }
      }
      for (const std::string& out : laid)
        ASSERT_EQ(KeepsMeaning(source, out, false), WithoutBlanks(source) == WithoutBlanks(out))
            << "\"" << source << "\" laid out as \"" << out << "\"";
    }
  }
}

TEST(MeaningCheck, AWrongLineEndsTheLayoutBeforeIt) {
  // Each way of making line 2 wrong: a byte lost, one added, one changed,
  // a letter's case changed in a string.
  const std::vector<LayoutFaultForTests> faults = {
      [](char*, size_t& length, size_t index) {
        if (index == 1) --length;
      },
      [](char* line, size_t& length, size_t index) {
        if (index == 1) line[length++] = ';';
      },
      [](char* line, size_t& length, size_t index) {
        if (index == 1) line[length - 1] = 'j';
      },
      [](char* line, size_t& length, size_t index) {
        if (index != 1) return;
        for (size_t k = 0; k < length; ++k)
          if (line[k] == 'i' && line[k - 1] == 'H') line[k] = 'I';
      },
  };
  for (size_t f = 0; f < faults.size(); ++f) {
    for (KeywordCase keyword_case : {KeywordCase::kKeep, KeywordCase::kUpper}) {
      LayoutFault fault(faults[f]);
      Laying run(kProgram, keyword_case);
      ASSERT_TRUE(run.out.error) << f;
      EXPECT_EQ(run.out.error->kind, FormatError::kMeaningChanged) << f;
      EXPECT_EQ(run.out.lines_done, 1u) << f;
      ASSERT_EQ(run.out.rows.size(), 1u) << f;  // only the line before it
      EXPECT_EQ(run.out.rows[0].text, "    FOR i = 1 TO 2");
    }
  }
  // Unharmed, the same lines lay out whole.
  Laying run(kProgram);
  EXPECT_FALSE(run.out.error);
  EXPECT_EQ(run.out.rows.size(), 4u);
}

TEST(MeaningCheck, KeywordCaseChangesPassTheCheck) {
  Laying run({"for i = 1 to 2", "print \"hi\"; i", "next i", "$noprefix", "display: rem print"}, KeywordCase::kCamel);
  ASSERT_FALSE(run.out.error);
  std::vector<std::string> rows;
  for (const LaidOutRow& row : run.out.rows) rows.emplace_back(row.text);
  EXPECT_EQ(rows, (std::vector<std::string>{"    For i = 1 To 2", "        Print \"hi\"; i", "    Next i",
                                            "    $Noprefix", "    Display: rem print"}));
}

}  // namespace
