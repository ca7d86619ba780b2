#ifndef ZUNDREL_INDENT_LINE_LAYOUT_H_
#define ZUNDREL_INDENT_LINE_LAYOUT_H_

// The one layout loop of the program. Every front door (the DOS run's
// pass, tool mode, the language server) lays out its lines here and only
// here; none of them calls the re-indenter line by line itself.
//
// A front door reads its bytes into lines (base/text_reader.h), classifies
// each (ClassifyLine, indent/line_reindenter.h: a line's class depends on
// its text alone) and hands a run of them to LayOutLines with the state
// the lines before them leave (LayoutState: the level and whether a region
// kept as written is open; none at the start of a file, for a later part
// of a file the sum of LayoutShift over the parts before). LayOutLines
// applies, line after line: the re-indent at the level, the move of the
// level, the nesting check after the line, and the last-line rule (blocks
// still open after the program's last line break the nesting). Where the
// nesting breaks the level starts again from 0, and the break is listed in
// `LaidOutRun::breaks`; what else happens there is the front door's choice:
//
//   LayoutOptions   DOS run                  tool mode, language server
//   breaks          kMarkerLine: the line    kReported: no line is added,
//                   kNestingErrorMarker      the number of lines never
//                   follows                  changes
//   blank_lines     kIndented: blanks up to  kEmpty: written without
//                   the comment column       blanks
//   line_end        "\r\n"                   the file's own, or "\n"
//   regions         kNone: the markers are   kMarked: the lines of a
//                   ordinary comments        region from ' zundrel: off to
//                                            ' zundrel: on (kept_regions.h)
//                                            are written as they were
//   reading         kDos: the level counted  kStructure: each line stands
//                   from first words, in     where the program's structure
//                   upper case               puts it; keywords in any case
//
// (A byte-order mark at the start of the first line is kept there and is
// no part of its first statement, in every reading.)
// (A line with neither code nor comment is a blank line.) A line written
// as it was still moves the level on and has its nesting checked, so the
// lines after a region stand where they would without it. The state after
// the run is told in `LaidOutRun::state`.
//
// The text goes into the caller's buffer, each line followed by
// `options.line_end`, back to back. The caller gives `fill`: lines are laid
// out while fewer than `fill` bytes are written, so one more line (with its
// marker) may follow; the buffer must therefore hold
// fill + kLayoutRoomPerLine bytes. For each line put out, source line or
// marker, `LaidOutRun::rows` tells where its text is, which source line it
// belongs to and whether it is a marker; a caller continues a run cut
// short by `fill` with `from = lines_done` and `state = state`.
//
// A line that cannot be laid out (indentation past 32767 blanks, a line
// past 32767 characters) ends the run before it: `error` is set, the
// lines before it are laid out, `lines_done` is its index. The engine's
// FormatError is caught here: LayOutLines itself does not throw.
//
// Each laid-out line is checked against its source line before it is put
// out (indent/meaning_check.h): only blanks and tabs moved, and where a
// keyword case is asked for, keyword letters changed case. A line that
// fails the check ends the run the same way, with the error
// kMeaningChanged: a fault of the layout, never of the program.
//
// Plain code over bytes: uses only base/ and the rest of the engine, keeps
// no state between calls, and may run on any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "indent/format_error.h"
#include "indent/kept_regions.h"
#include "indent/keyword_case.h"
#include "indent/layout_state.h"
#include "indent/line_reindenter.h"

// The comment line the DOS run writes after a line where the nesting broke.
extern const char* const kNestingErrorMarker;

enum class NestingBreaks {
  kMarkerLine,  // the marker line follows the line where the nesting broke
  kReported,    // only listed in `breaks`
};

enum class BlankLines {
  kIndented,  // laid out like any comment line: blanks up to its column
  kEmpty,     // written without blanks
};

struct LayoutOptions {
  int indent_width = 4;  // blanks a level, 1 to 32767
  NestingBreaks breaks = NestingBreaks::kMarkerLine;
  BlankLines blank_lines = BlankLines::kIndented;
  std::string_view line_end = "\r\n";  // after every line; at most 2 bytes
  KeptRegions regions = KeptRegions::kNone;
  // kStructure: each line stands where ClassifiedLine::stand says (the
  // caller reads the program's structure first), the level in the state
  // is passed through untouched and the nesting is not checked here: the
  // structure's faults are the front door's to report. The lines must be
  // classified with the same reading.
  SourceReading reading = SourceReading::kDos;
  // The case of the keywords, set on each line before it is laid out (not
  // on the lines of a region kept as written).
  KeywordCase keyword_case = KeywordCase::kKeep;
  // The program says $NOPREFIX on some line (AnyLineSaysNoPrefix, looked
  // for by the front door over the whole program before its first line is
  // laid out): QB64's words are keywords without their underscore on every
  // line, before that line as after it.
  bool no_prefix = false;
};

// How the last of the lines given is followed.
enum class LastLine {
  kFollowed,     // by another line, in a later run
  kEndsProgram,  // by nothing: blocks still open break the nesting
  kUnchecked,    // by an error in the look for the end: its nesting is not checked
};

// Room one line and its marker can take in the buffer, line ends included,
// and the bytes past a line its blanks may be written over.
constexpr size_t kLayoutRoomPerLine = 2 * (LineReindenter::kLongestLine + 2);
static_assert(kLayoutRoomPerLine >= LineReindenter::kLineRoom + 2 * 2 + 64, "a line, its marker and the line ends");

// One line put out.
struct LaidOutRow {
  std::string_view text;  // in the caller's buffer, without its line end
  uint32_t line;          // index in `lines` of its source line (of a marker: the line it follows)
  bool marker;            // the marker line after a nesting break
};

// A place where the nesting broke: after lines[line], with `level` blocks
// open there (below 0: a block closed that was not open).
struct NestingBreak {
  size_t line;
  int level;
};

struct LaidOutRun {
  size_t size = 0;                    // bytes written into the buffer
  std::vector<LaidOutRow> rows;       // in order
  std::vector<NestingBreak> breaks;   // in order
  size_t lines_done = 0;              // lines[from] to lines[lines_done - 1] are laid out
  LayoutState state;                  // after them
  std::optional<FormatError> error;   // lines[lines_done] cannot be laid out
};

// What one call lays out, and where to.
struct LayoutInput {
  std::span<const ClassifiedLine> lines;
  size_t from = 0;        // the first line laid out
  LayoutState state;      // what the lines before lines[from] leave
  LastLine last_line = LastLine::kFollowed;  // of lines.back()
  char* buffer = nullptr;  // room for fill + kLayoutRoomPerLine bytes
  size_t fill = 0;
};

// Lays out input.lines[from] on, from `input.state`, into `input.buffer`
// until all are done, `fill` bytes are written or a line cannot be laid
// out. `out` is filled anew; its vectors keep their capacity.
void LayOutLines(const LayoutInput& input, const LayoutOptions& options, LaidOutRun& out);

#endif  // ZUNDREL_INDENT_LINE_LAYOUT_H_
