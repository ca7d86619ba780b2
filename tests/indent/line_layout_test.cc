// The one layout loop, through the options of each front door. One table of
// cases gives each source and its layout as the DOS run writes it, worked
// out here from the layout rules: w blanks a level, statements outside
// every block at w, an opener at the level it opens, a closer and ELSE or
// CASE at the level of their block, a comment line 2 blanks further in
// than the level's blanks, a trailing comment on the 16-column grid,
// flush-left lines at column 1, and after a line that closes a block that
// is not open, or after the last line with blocks still open, the marker
// line, the level starting again from 0. Tool mode's layout is derived
// from it by the rules that tell the two apart: no marker line (the break
// is reported after the line it follows), and a line with neither code nor
// comment written empty.
#include "indent/line_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const std::string kMarker = "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

struct LayoutCase {
  std::string name;
  int width;
  Lines source;
  Lines dos;  // as the DOS run writes it, marker lines included
};

const std::vector<LayoutCase>& Cases() {
  static const std::vector<LayoutCase> cases = {
      {"blocks, comments and flush-left lines", 4,
       {"DECLARE SUB Report (total%)", "' Sums the scores", "DIM score(5)", "total% = 0",
        "FOR i = 1 TO 5", "IF score(i) > 0 THEN", "total% = total% + score(i)   ' count it", "ELSE",
        "PRINT \"skip\"", "END IF", "NEXT i", "", "Finish:", "Report total%", "END",
        "SUB Report (total%)", "SELECT CASE total%", "CASE 0", "REM nothing counted", "PRINT \"none\"",
        "CASE ELSE", "PRINT total%", "END SELECT", "END SUB"},
       {"DECLARE SUB Report (total%)", "' Sums the scores", "DIM score(5)", "    total% = 0",
        "    FOR i = 1 TO 5", "        IF score(i) > 0 THEN",
        "            total% = total% + score(i)          ' count it", "        ELSE",
        "            PRINT \"skip\"", "        END IF", "    NEXT i", "  ", "Finish:", "    Report total%",
        "END", "SUB Report (total%)", "        SELECT CASE total%", "        CASE 0",
        "          REM nothing counted", "            PRINT \"none\"", "        CASE ELSE",
        "            PRINT total%", "        END SELECT", "END SUB"}},
      {"a block closed too often, one left open", 2,
       {"FOR i = 1 TO 3", "PRINT i", "NEXT i", "NEXT j", "DO", "x = x + 1"},
       {"  FOR i = 1 TO 3", "    PRINT i", "  NEXT i", "NEXT j", kMarker, "  DO", "    x = x + 1", kMarker}},
      {"comment grid, and flush left only in upper case", 4,
       {"WHILE k < 10", "tot = 12 ' at 16", "total = 1 ' at 17", "DIM v(3) ' vector",
        "PRINT k ' see below:", "END ' stop", "SUBTOTAL = 0", "WEND", "ELSE"},
       {"    WHILE k < 10", "        tot = 12                ' at 16", "        total = 1               ' at 17",
        "DIM v(3)                ' vector", "PRINT k ' see below:", "        END     ' stop", "SUBTOTAL = 0",
        "    WEND", "ELSE"}},
      {"a closer at level 0 on the last line: one marker", 4, {"x = 1", "WEND"}, {"    x = 1", "WEND", kMarker}},
      {"blocks open at the end after blank lines", 3,
       {"IF a THEN", "   ", "", "\t"},
       {"   IF a THEN", "     ", "     ", "     ", kMarker}},
      {"blank lines at level 0 and a comment line", 4, {"", "  REM x", "  "}, {"  ", "  REM x", "  "}},
      {"title case and one-line loops nest cleanly", 2,
       {"If x > 0 Then", "For i = 1 To 3: Print i: Next i", "Print x ' 5\" disk", "End If", "end"},
       {"  If x > 0 Then", "    For i = 1 To 3: Print i: Next i", "    Print x     ' 5\" disk", "  End If",
        "  end"}},
      {"breaks in the middle start again from 0", 1,
       {"LOOP", "LOOP", "DO", "DO", "LOOP", "LOOP", "LOOP", "x"},
       {"LOOP", kMarker, "LOOP", kMarker, " DO", "  DO", "  LOOP", " LOOP", "LOOP", kMarker, " x"}},
      {"one line", 4, {"x"}, {"    x"}},
      {"nothing", 4, {}, {}},
  };
  return cases;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

struct ToolLayout {
  Lines lines;
  std::vector<size_t> breaks;  // the index of the line each break follows
};

// Tool mode's layout by the rules that tell it from the DOS run's.
ToolLayout ToolLayoutOf(const LayoutCase& c) {
  ToolLayout out;
  size_t source_line = 0;
  for (const std::string& line : c.dos) {
    if (line == kMarker) {
      out.breaks.push_back(source_line - 1);
      continue;
    }
    out.lines.push_back(IsBlank(c.source[source_line]) ? "" : line);
    ++source_line;
  }
  return out;
}

struct Laid {
  std::string bytes;
  std::vector<LaidOutRow> rows;  // their text copied into `row_texts`
  Lines row_texts;
  std::vector<NestingBreak> breaks;
  bool failed = false;
};

// The lines laid out in parts: the first `split` in one run, the rest in
// another from the state the first leave (by LayoutShift, as the DOS pass
// carries it between batches), each run in calls of at most `fill` bytes.
Laid LayOut(const std::vector<ClassifiedLine>& all, size_t split, size_t fill, const LayoutOptions& options) {
  Laid laid;
  std::unique_ptr<char[]> buffer(new char[fill + kLayoutRoomPerLine]);
  LaidOutRun run;
  long level = 0;
  for (size_t part = 0; part < 2; ++part) {
    const size_t begin = part == 0 ? 0 : split;
    const size_t end = part == 0 ? split : all.size();
    const std::span<const ClassifiedLine> lines(all.data() + begin, end - begin);
    LayoutShift shift;
    for (const ClassifiedLine& line : lines) shift.Add(line, options.regions);
    LayoutState at{static_cast<int>(level)};
    for (size_t from = 0; from < lines.size(); from = run.lines_done) {
      LayOutLines({.lines = lines,
                   .from = from,
                   .state = at,
                   .last_line = end == all.size() ? LastLine::kEndsProgram : LastLine::kFollowed,
                   .buffer = buffer.get(),
                   .fill = fill},
                  options, run);
      laid.bytes.append(buffer.get(), run.size);
      for (const LaidOutRow& row : run.rows) {
        EXPECT_GE(row.text.data(), buffer.get());
        EXPECT_LE(row.text.data() + row.text.size() + options.line_end.size(), buffer.get() + run.size);
        laid.rows.push_back({{}, static_cast<uint32_t>(row.line + begin), row.marker});
        laid.row_texts.emplace_back(row.text);
      }
      for (const NestingBreak& b : run.breaks) laid.breaks.push_back({b.line + begin, b.level});
      at = run.state;
      if (run.error) {
        laid.failed = true;
        return laid;
      }
    }
    // Between parts the level is the one LayoutShift carries (the last-line
    // rule applies only where the program ends).
    if (end < all.size()) {
      EXPECT_EQ(at, shift.After({static_cast<int>(level)}));
    }
    level = at.level;
  }
  return laid;
}

std::string Joined(const Lines& lines, std::string_view end) {
  std::string out;
  for (const std::string& line : lines) out += line + std::string(end);
  return out;
}

}  // namespace

TEST(LineLayout, EachFrontDoorsOptionsOverOneTableInAnyParts) {
  LayoutOptions dos;  // the defaults are the DOS run's
  EXPECT_EQ(dos.breaks, NestingBreaks::kMarkerLine);
  EXPECT_EQ(dos.blank_lines, BlankLines::kIndented);
  EXPECT_EQ(dos.line_end, "\r\n");
  EXPECT_EQ(kNestingErrorMarker, kMarker);
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<ClassifiedLine> lines;
    for (const std::string& line : c.source) lines.push_back(ClassifyLine(line));
    const ToolLayout expected_tool = ToolLayoutOf(c);
    dos.indent_width = c.width;
    LayoutOptions tool = dos;
    tool.breaks = NestingBreaks::kReported;
    tool.blank_lines = BlankLines::kEmpty;
    for (std::string_view end : {"\r\n", "\n"}) {
      tool.line_end = end;
      for (size_t split = 0; split <= lines.size(); ++split) {
        for (size_t fill : {size_t{1}, size_t{40}, size_t{1} << 20}) {
          SCOPED_TRACE("split " + std::to_string(split) + ", fill " + std::to_string(fill));
          const Laid as_dos = LayOut(lines, split, fill, dos);
          EXPECT_FALSE(as_dos.failed);
          EXPECT_EQ(as_dos.bytes, Joined(c.dos, "\r\n"));
          EXPECT_EQ(as_dos.row_texts, c.dos);
          // Each marker row follows its line and names it; the breaks are
          // the markers.
          std::vector<size_t> marked;
          for (size_t i = 0; i < as_dos.rows.size(); ++i) {
            EXPECT_EQ(as_dos.rows[i].marker, c.dos[i] == kMarker);
            if (as_dos.rows[i].marker) {
              ASSERT_GT(i, 0u);
              EXPECT_EQ(as_dos.rows[i].line, as_dos.rows[i - 1].line);
              marked.push_back(as_dos.rows[i].line);
            }
          }
          EXPECT_EQ(marked, expected_tool.breaks);

          const Laid as_tool = LayOut(lines, split, fill, tool);
          EXPECT_FALSE(as_tool.failed);
          EXPECT_EQ(as_tool.bytes, Joined(expected_tool.lines, end));
          ASSERT_EQ(as_tool.rows.size(), c.source.size()) << "the number of lines never changes";
          for (size_t i = 0; i < as_tool.rows.size(); ++i) {
            EXPECT_EQ(as_tool.rows[i].line, i);
            EXPECT_FALSE(as_tool.rows[i].marker);
          }
          ASSERT_EQ(as_tool.breaks.size(), expected_tool.breaks.size());
          for (size_t i = 0; i < as_tool.breaks.size(); ++i)
            EXPECT_EQ(as_tool.breaks[i].line, expected_tool.breaks[i]);
        }
      }
    }
  }
}

TEST(LineLayout, TheBreakTellsTheLevelThere) {
  // Closed once too often, then two blocks left open at the end.
  std::vector<ClassifiedLine> lines;
  for (const char* line : {"END IF", "DO", "WHILE x", "x"}) lines.push_back(ClassifyLine(line));
  LayoutOptions options;
  options.breaks = NestingBreaks::kReported;
  std::unique_ptr<char[]> buffer(new char[100 + kLayoutRoomPerLine]);
  LaidOutRun run;
  LayOutLines({.lines = lines, .last_line = LastLine::kEndsProgram, .buffer = buffer.get(), .fill = 100}, options,
              run);
  ASSERT_EQ(run.breaks.size(), 2u);
  EXPECT_EQ(run.breaks[0].line, 0u);
  EXPECT_EQ(run.breaks[0].level, -1);
  EXPECT_EQ(run.breaks[1].line, 3u);
  EXPECT_EQ(run.breaks[1].level, 2);
  EXPECT_EQ(run.state.level, 0);
  // Followed by more lines, the open blocks are no break; unchecked, the
  // last line's nesting is not looked at either.
  for (LastLine last : {LastLine::kFollowed, LastLine::kUnchecked}) {
    LayOutLines({.lines = lines, .last_line = last, .buffer = buffer.get(), .fill = 100}, options, run);
    ASSERT_EQ(run.breaks.size(), 1u);
    EXPECT_EQ(run.state.level, 2);
  }
  // A closer at level 0 as the last line, unchecked: no break, level -1
  // is left for nobody; the line itself is laid out.
  std::vector<ClassifiedLine> closer = {ClassifyLine("LOOP")};
  LayOutLines({.lines = closer, .last_line = LastLine::kUnchecked, .buffer = buffer.get(), .fill = 100}, options,
              run);
  EXPECT_TRUE(run.breaks.empty());
  EXPECT_EQ(std::string(buffer.get(), run.size), "LOOP\r\n");
}

TEST(LineLayout, ALineThatCannotBeLaidOutEndsTheRunBeforeIt) {
  const std::string too_long = "x = 1 " + std::string(32760, 'x');
  const LayoutOptions tool_like{.breaks = NestingBreaks::kReported, .blank_lines = BlankLines::kEmpty, .line_end = "\n"};
  for (const LayoutOptions& options : {LayoutOptions{}, tool_like}) {
    std::vector<ClassifiedLine> lines = {ClassifyLine("FOR i = 1 TO 2"), ClassifyLine(too_long),
                                         ClassifyLine("NEXT")};
    std::unique_ptr<char[]> buffer(new char[1000 + kLayoutRoomPerLine]);
    LaidOutRun run;
    LayOutLines({.lines = lines, .last_line = LastLine::kEndsProgram, .buffer = buffer.get(), .fill = 1000}, options,
                run);
    ASSERT_TRUE(run.error.has_value());
    EXPECT_EQ(run.error->kind, FormatError::kLineTooLong);
    EXPECT_EQ(run.lines_done, 1u);
    EXPECT_EQ(run.state.level, 1);
    EXPECT_EQ(std::string(buffer.get(), run.size), "    FOR i = 1 TO 2" + std::string(options.line_end));
    // Blank lines deep in are still measured: written empty or not, their
    // blanks would pass 32767.
    std::vector<ClassifiedLine> deep = {ClassifyLine("")};
    LayOutLines({.lines = deep, .state = {.level = 16383}, .buffer = buffer.get(), .fill = 1000},
                {.indent_width = 2, .breaks = options.breaks, .blank_lines = options.blank_lines, .line_end = "\n"},
                run);
    ASSERT_TRUE(run.error.has_value());
    EXPECT_EQ(run.error->kind, FormatError::kOverflow);
    EXPECT_EQ(run.lines_done, 0u);
    EXPECT_EQ(run.size, 0u);
  }
}
