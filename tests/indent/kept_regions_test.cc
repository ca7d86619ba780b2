// Regions kept as written: which comment lines are markers, how runs of
// lines add up, and the one layout loop with the regions option, in one
// run and cut into many. The expected texts follow the layout rules with
// w = 4: a statement at the top level at 4, inside a block at 8, a block's
// first and last lines where the statements around it stand, a comment
// line with ' at column 1.
#include "indent/kept_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indent/line_layout.h"

namespace {

TEST(KeptRegions, MarkerLines) {
  struct Case {
    std::string line;
    RegionMarker marker;
  };
  const std::vector<Case> cases = {
      {"' zundrel: off", RegionMarker::kOff},
      {"' zundrel: on", RegionMarker::kOn},
      {"'zundrel:off", RegionMarker::kOff},
      {"  \t'  ZUNDREL  :  Off \t ", RegionMarker::kOff},
      {"' Zundrel: ON", RegionMarker::kOn},
      {"REM zundrel: off", RegionMarker::kOff},
      {"    REM zundrel: on", RegionMarker::kOn},
      // Not markers: more words, code before, another word, REM not the keyword.
      {"' zundrel: off for now", RegionMarker::kNone},
      {"' zundrel off", RegionMarker::kNone},
      {"' zundrel: offline", RegionMarker::kNone},
      {"'' zundrel: off", RegionMarker::kNone},
      {"X = 1 ' zundrel: off", RegionMarker::kNone},
      {"PRINT \"' zundrel: off\"", RegionMarker::kNone},
      {"rem zundrel: off", RegionMarker::kNone},
      {"REMzundrel: off", RegionMarker::kNone},
      {"", RegionMarker::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(RegionMarkerOf(ClassifyLine(c.line)), c.marker) << c.line;
}

// Read as tool mode and the editor read a line: REM in any case, and
// QB64's own markers beside ZUNDREL's.
TEST(KeptRegions, MarkerLinesReadForTheStructure) {
  struct Case {
    std::string line;
    RegionMarker marker;
  };
  const std::vector<Case> cases = {
      {"rem zundrel: off", RegionMarker::kOff},
      {"Rem zundrel: on", RegionMarker::kOn},
      {"'$FORMAT:OFF", RegionMarker::kOff},
      {"'$FORMAT:ON", RegionMarker::kOn},
      {"'$Format:Off", RegionMarker::kOff},
      {"  '$format:on  ", RegionMarker::kOn},
      {"REM $FORMAT:OFF", RegionMarker::kOff},
      {"rem $format:on", RegionMarker::kOn},
      {"' $FORMAT: OFF", RegionMarker::kOff},
      // Not markers: another word after, code before, no $, no colon.
      {"'$FORMAT:OFFSET", RegionMarker::kNone},
      {"'$FORMAT:OFF now", RegionMarker::kNone},
      {"X = 1 '$FORMAT:OFF", RegionMarker::kNone},
      {"'FORMAT:OFF", RegionMarker::kNone},
      {"'$FORMAT OFF", RegionMarker::kNone},
      {"'$DYNAMIC", RegionMarker::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RegionMarkerOf(ClassifyLine(c.line, SourceReading::kStructure)), c.marker) << c.line;
}

std::vector<ClassifiedLine> Classified(const std::vector<std::string>& lines) {
  std::vector<ClassifiedLine> out;
  for (const std::string& line : lines) out.push_back(ClassifyLine(line));
  return out;
}

TEST(KeptRegions, ShiftsAddUpInOrder) {
  const std::vector<std::string> lines = {"PRINT 1", "' zundrel: on", "' zundrel: off", "X", "' zundrel: off",
                                          "' zundrel: on", "Y", "' zundrel: off"};
  const std::vector<ClassifiedLine> classified = Classified(lines);
  // Every cut into two runs gives, for either state before, the state one
  // run over all lines gives.
  for (size_t cut = 0; cut <= lines.size(); ++cut) {
    for (bool before : {false, true}) {
      LayoutShift first, second, whole;
      for (size_t i = 0; i < lines.size(); ++i) (i < cut ? first : second).Add(classified[i], KeptRegions::kMarked);
      for (const ClassifiedLine& line : classified) whole.Add(line, KeptRegions::kMarked);
      const LayoutState start{.in_region = before};
      EXPECT_EQ(second.After(first.After(start)).in_region, whole.After(start).in_region) << cut << " " << before;
    }
  }
  LayoutShift none;
  EXPECT_FALSE(none.After({.in_region = false}).in_region);
  EXPECT_TRUE(none.After({.in_region = true}).in_region);
  // Without kept regions the markers change nothing.
  LayoutShift plain;
  for (const ClassifiedLine& line : classified) plain.Add(line, KeptRegions::kNone);
  EXPECT_FALSE(plain.After({}).in_region);
  EXPECT_TRUE(plain.After({.in_region = true}).in_region);
}

std::string LaidOut(const std::vector<std::string>& lines, size_t piece, std::vector<NestingBreak>* breaks = nullptr) {
  const std::vector<ClassifiedLine> classified = Classified(lines);
  const LayoutOptions options{.breaks = NestingBreaks::kReported,
                              .blank_lines = BlankLines::kEmpty,
                              .line_end = "\n",
                              .regions = KeptRegions::kMarked};
  std::vector<char> buffer(1 << 16);
  std::string text;
  LayoutState state;
  // Runs of `piece` lines, each from where the one before it left off.
  for (size_t start = 0; start < classified.size(); start += piece) {
    const size_t end = std::min(classified.size(), start + piece);
    std::span<const ClassifiedLine> run(classified.data() + start, end - start);
    LaidOutRun out;
    LayOutLines({.lines = run,
                 .state = state,
                 .last_line = end == classified.size() ? LastLine::kEndsProgram : LastLine::kFollowed,
                 .buffer = buffer.data(),
                 .fill = buffer.size() - kLayoutRoomPerLine},
                options, out);
    EXPECT_EQ(out.lines_done, run.size());
    text.append(buffer.data(), out.size);
    if (breaks)
      for (const NestingBreak& b : out.breaks) breaks->push_back({start + b.line, b.level});
    state = out.state;
  }
  return text;
}

TEST(KeptRegions, TheLayoutLoopKeepsTheLinesAndFollowsTheNesting) {
  const std::vector<std::string> lines = {
      "IF A THEN",        "' zundrel: off", "  FOR I = 1 TO 3", "x=1   ' as typed", "   ",
      "' zundrel: on",    "PRINT I",        "NEXT I",           "END IF",           "  PRINT \"done\""};
  const std::string expected =
      "    IF A THEN\n' zundrel: off\n  FOR I = 1 TO 3\nx=1   ' as typed\n   \n' zundrel: on\n"
      "            PRINT I\n        NEXT I\n    END IF\n    PRINT \"done\"\n";
  for (size_t piece = 1; piece <= lines.size(); ++piece) EXPECT_EQ(LaidOut(lines, piece), expected) << piece;

  // Without the option the markers are comment lines like any other.
  const std::vector<ClassifiedLine> classified = Classified(lines);
  std::vector<char> buffer(1 << 16);
  LaidOutRun out;
  LayOutLines({.lines = classified, .last_line = LastLine::kEndsProgram, .buffer = buffer.data(), .fill = 1 << 15},
              {.breaks = NestingBreaks::kReported, .blank_lines = BlankLines::kEmpty, .line_end = "\n"}, out);
  EXPECT_EQ(std::string(buffer.data(), out.size),
            "    IF A THEN\n' zundrel: off\n        FOR I = 1 TO 3\n            x=1 ' as typed\n\n"
            "' zundrel: on\n            PRINT I\n        NEXT I\n    END IF\n    PRINT \"done\"\n");
  EXPECT_FALSE(out.state.in_region);
}

TEST(KeptRegions, NestingErrorsInsideAreStillFound) {
  // END IF with no IF inside the region: the nesting breaks after it and
  // the level starts again from 0; the region runs to the end of the file
  // and the open DO breaks it there.
  const std::vector<std::string> lines = {"' zundrel: off", "END IF", "DO", "x"};
  for (size_t piece = 1; piece <= lines.size(); ++piece) {
    std::vector<NestingBreak> breaks;
    EXPECT_EQ(LaidOut(lines, piece, &breaks), "' zundrel: off\nEND IF\nDO\nx\n");
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[0].line, 1u);
    EXPECT_EQ(breaks[0].level, -1);
    EXPECT_EQ(breaks[1].line, 3u);
    EXPECT_EQ(breaks[1].level, 1);
  }
}

}  // namespace
