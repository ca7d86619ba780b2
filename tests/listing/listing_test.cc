// The printer stream of a listing, byte for byte, against page models.
#include "listing/listing_printer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/run_error.h"
#include "support/printout_model.h"
#include "support/test_support.h"

namespace {

using namespace printout;

struct Listing {
  FakeMachine fake;
  std::unique_ptr<Dos> dos;

  // Prints `source` as the formatted file of base name `base`.
  std::string Print(const Lines& source, const std::string& base = "PROG") {
    fake.files.Put(base + ".BAS", CrLf(source));
    dos = std::make_unique<Dos>(fake.machine());
    dos->printer.SetWidth(80);
    dos->console.SetTextWindow(3, 21);
    PrintListing(dos->console, dos->files, dos->printer, dos->today, base);
    EXPECT_FALSE(fake.files.Has(base + ".TOC"));
    return fake.printer.bytes;
  }
};

Lines Numbered(int count, const std::string& prefix = "x = ") {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

}  // namespace

TEST(Listing, ThreeLineProgram) {
  Model m;
  const Lines source = {"  FOR i = 1 TO 3", "    PRINT i", "  NEXT i"};
  Listing l;
  EXPECT_EQ(l.Print(source),
            Printed(m.Header(1) + source + Model::Closing(54) + m.ContentsHeader(1) +
                    Lines{Entry("PROG.BAS", 1), " "} + Lines(52, "") + Lines{kRule, kFooter, "\f"}));
  EXPECT_EQ(l.fake.printer.finishes, 1);
}

TEST(Listing, FirstLineIsASub) {
  Model m;
  const Lines source = {"SUB Foo", "    x = 1", "END SUB"};
  Listing l;
  EXPECT_EQ(l.Print(source),
            Printed(m.Header(1) + Model::Closing(57) + m.Header(2) + source + Model::Closing(54) +
                    m.ContentsHeader(1) + Lines{Entry("PROG.BAS", 1), " ", Entry("SUB Foo", 2), " "} +
                    Lines(50, "") + Lines{kRule, kFooter, "\f"}));
}

TEST(Listing, RowsCreditedByLength) {
  Model m;
  struct Case {
    std::string first;
    int short_lines;  // that bring the page exactly to its end
  } cases[] = {
      {std::string(80, 'a'), 55},
      {std::string(81, 'b'), 54},
      {std::string(161, 'c'), 53},
      {std::string(401, 'd'), 51},
      {std::string(1000, 'e'), 51},
  };
  for (const Case& c : cases) {
    Lines source = Lines{c.first} + Numbered(c.short_lines);
    Listing l;
    std::string printed = l.Print(source);
    // The last line fills the page: its break prints a new header, and the
    // closing turns that page into an empty last page.
    std::string expected = Printed(m.Header(1) + source + Model::FullPageEnd() + m.Header(2) +
                                   Model::Closing(57));
    EXPECT_EQ(printed.substr(0, expected.size()), expected) << c.first.size();
  }
}

TEST(Listing, CommentAndLabelLinesPrintFromColumnOne) {
  Model m;
  Listing l;
  std::string printed = l.Print({"    ' note", "    Done:", "    x = 1 ' see:", "  sub lower",
                                 "    DECLARE SUB Foo", "    END SUB", "\tSUB tabbed"});
  std::string expected =
      Printed(m.Header(1) + Lines{"' note", "Done:", "x = 1 ' see:", "  sub lower",
                                  "    DECLARE SUB Foo", "    END SUB", "\tSUB tabbed"});
  EXPECT_EQ(printed.substr(0, expected.size()), expected);
  // None of them started a page: one listing page, one contents page and
  // the closing form feed.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 3);
}

TEST(Listing, SubEntriesKeepBlanksAndAreCutAt70) {
  Model m;
  const std::string long_sub = "FUNCTION " + std::string(80, 'F');
  const Lines source = {"x = 1", "  SUB Indented", long_sub};
  Listing l;
  EXPECT_EQ(l.Print(source),
            Printed(m.Header(1) + Lines{"x = 1"} + Model::Closing(56) + m.Header(2) +
                    Lines{"  SUB Indented"} + Model::Closing(56) + m.Header(3) + Lines{long_sub} +
                    Model::Closing(55) + m.ContentsHeader(1) +
                    Lines{Entry("PROG.BAS", 1), " ", Entry("  SUB Indented", 2), " ",
                          Entry(long_sub.substr(0, 70), 3), " "} +
                    Lines(48, "") + Lines{kRule, kFooter, "\f"}));
  // The cut entry still gets its full stops and page column.
  EXPECT_NE(l.fake.printer.bytes.find(long_sub.substr(0, 70) + " ...  3\r\n"), std::string::npos);
}

TEST(Listing, FiftyThreeEntriesLeaveAnEmptyContentsPage) {
  Model m;
  Lines source;
  for (int i = 1; i <= 52; ++i) source.push_back("SUB S" + std::to_string(i));
  Listing l;
  std::string printed = l.Print(source);
  Lines toc = {Entry("PROG.BAS", 1), " "};
  for (int i = 1; i <= 52; ++i) toc = toc + Lines{Entry("SUB S" + std::to_string(i), i + 1), " "};
  std::string contents = Printed(m.ContentsHeader(1) + Lines(toc.begin(), toc.begin() + 53) +
                                 m.ContentsHeader(2) + Lines(toc.begin() + 53, toc.end()) +
                                 m.ContentsHeader(3) + Lines(54, "") +
                                 Lines{kRule, kFooter, "\f"});
  ASSERT_GE(printed.size(), contents.size());
  EXPECT_EQ(printed.substr(printed.size() - contents.size()), contents);
}

TEST(Listing, LongFileNameWithoutFullStops) {
  const std::string base(69, 'N');
  Model m;
  m.name = base + ".BAS";
  Listing l;
  std::string printed = l.Print({"x = 1"}, base);
  // A name too long for full stops: one blank and the page column.
  EXPECT_NE(printed.find(m.name + "   1\r\n"), std::string::npos);
  EXPECT_EQ(printed, Printed(m.Header(1) + Lines{"x = 1"} + Model::Closing(56) +
                             m.ContentsHeader(1) + Lines{Entry(m.name, 1), " "} + Lines(52, "") +
                             Lines{kRule, kFooter, "\f"}));
}

TEST(Listing, ContentsAreNumberedFromOneWithTheListingsDate) {
  Model m;
  m.date = "03/07/99";
  Listing l;
  l.fake.date = "03-07-1999";
  std::string printed = l.Print(Numbered(120));
  // Listing pages 1 to 3, then contents page 1.
  EXPECT_NE(printed.find(Printed(m.Header(3))), std::string::npos);
  EXPECT_NE(printed.find(Printed(m.ContentsHeader(1))), std::string::npos);
  EXPECT_EQ(printed.find(Printed(m.Header(4))), std::string::npos);
}

TEST(Listing, PrinterFailureKeepsTheContentsFile) {
  Listing l;
  l.fake.printer.fail_error = kDeviceFault;
  l.fake.printer.fail_after = 10;
  l.fake.files.Put("PROG.BAS", CrLf(Numbered(500)));
  l.dos = std::make_unique<Dos>(l.fake.machine());
  l.dos->printer.SetWidth(80);
  try {
    PrintListing(l.dos->console, l.dos->files, l.dos->printer, l.dos->today, "PROG");
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, kDeviceFault);
  }
  CloseFilesAndPrinter(l.dos->files, l.dos->printer);
  EXPECT_TRUE(l.fake.files.Has("PROG.TOC"));
}

TEST(Listing, PrinterFailureStopsOnThePrintingScreen) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", CrLf(Numbered(100, std::string(60, 'x') + " = ")));
  run.fake.printer.fail_error = kOutOfPaper;
  run.fake.printer.fail_after = 5000;
  EXPECT_EQ(run.Run("PROG /P"), 1);
  EXPECT_TRUE(run.fake.files.Has("PROG.TOC"));
  EXPECT_TRUE(run.fake.files.Has("PROG.BAK"));
  const std::string edge = std::string(44, '\xCD'), small = std::string(19, '\xCD');
  Lines rows = run.Rows();
  EXPECT_EQ(Lines(rows.begin() + 9, rows.begin() + 16),
            (Lines{std::string(16, ' ') + "\xC9" + edge + "\xBB",
                   std::string(16, ' ') + "\xBA" + std::string(3, ' ') +
                       "Now Printing The Program To The Printer" + std::string(2, ' ') + "\xBA",
                   std::string(16, ' ') + "\xC8" + edge + "\xBC",
                   std::string(29, ' ') + "\xC9" + small + "\xBB",
                   std::string(29, ' ') + "\xBA     Page:  2      \xBA",
                   std::string(29, ' ') + "\xC8" + small + "\xBC",
                   "Out of paper in line 0 of module ZUNDREL  at address 0000:0009"}));
  EXPECT_EQ(rows[1], std::string(79, '-'));  // the pass screen's rules stay
  EXPECT_EQ(rows[2], "");
}

TEST(Listing, WholeRunPrintsAfterTheSwap) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", "FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\n");
  run.fake.terminal.keep_frames = true;
  EXPECT_EQ(run.Run("PROG 2 /P"), 0);
  EXPECT_EQ(run.fake.printer.bytes, ThreeLineListing(Model().date));
  EXPECT_FALSE(run.fake.files.Has("PROG.TOC"));
  EXPECT_EQ(run.Rows(), Lines(25));
}
