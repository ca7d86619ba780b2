#ifndef ZUNDREL_PIPELINE_LAID_OUT_LINES_H_
#define ZUNDREL_PIPELINE_LAID_OUT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "indent/line_layout.h"
#include "structure/program_structure.h"

// How a front door wants its lines laid out.
struct BatchOptions {
  LayoutOptions layout;
  // The line end is the source's first one (LF for a bare LF, else CR LF;
  // CR LF when it has none), not layout.line_end.
  bool line_end_of_source = false;
  int cores = 0;                 // the program may run on; 0: not told
  bool source_line_ends = false;  // tell LaidOutLines::source_line_ends
};

// A run of the source's lines laid out, ready to be put out in order: the
// bytes, marker lines included, each row (run.rows), and the source lines
// they came from.
// What each holds depends only on the lines and the level before them, so
// runs can be laid out on any thread.
struct LaidOutLines {
  // Lines are laid out while fewer than kBytes are; the buffer has room
  // for one more line with its marker. It moves only where the front door
  // trades it for another (LinePipeline::TradeBytes).
  static constexpr size_t kBytes = 320 << 10;
  static constexpr size_t kRoom = kBytes + kLayoutRoomPerLine;

  LaidOutLines() : data(new char[kRoom]) {}

  // Each line, with its line end.
  std::string_view bytes() const { return std::string_view(data.get(), size); }
  std::unique_ptr<char[]> data;
  size_t size = 0;
  size_t lines_done = 0;                // the source lines laid out, from the start of the batch
  // Raised once the lines are put out: the next line cannot be laid out
  // (FormatError), or reading stopped there (RunError). Nothing follows.
  std::exception_ptr error;
  bool last = false;                    // the program's last lines
  LaidOutRun run;                       // the engine's account: each row's source line, the breaks

  // The batch's source lines, as read (without line ends; NULs dropped),
  // and, when asked for (BatchOptions::source_line_ends), the line end of
  // each as the source has it (LineSource::LastLineEnd): a line of a source
  // without NULs followed by its line end is the source's bytes. Index 0 is
  // the batch's first line; run.rows[k].line indexes them. Valid until the
  // next batch is asked for.
  std::span<const std::string_view> source_lines;
  std::span<const std::string_view> source_line_ends;
  // For each source line, whether it is known to have no byte below 32
  // other than tabs (0 says nothing: such a line may still have none).
  std::span<const uint8_t> control_free;
  size_t first_line = 0;                // lines of the file before the batch
  // Read for the structure: the faults its lines show (with the program's
  // last lines, those of the blocks left open), lines counted from the
  // file's first; and the faults of the file so far past the listed ones.
  std::span<const StructureFault> faults;
  size_t faults_not_listed = 0;
};

// Lays out lines[from] on, from `state`, until all are done, `out.bytes`
// is full or a line cannot be laid out; `out` is filled anew (apart from
// the source spans, which the pipeline sets). The state after them is
// out.run.state.
void LayOutBatch(std::span<const ClassifiedLine> lines, size_t from, const LayoutState& state,
                 LastLine last_line, const LayoutOptions& layout, LaidOutLines& out);

#endif  // ZUNDREL_PIPELINE_LAID_OUT_LINES_H_
