#ifndef ZUNDREL_DRIVER_LINE_LAYOUT_H_
#define ZUNDREL_DRIVER_LINE_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "indent/line_layout.h"

// A run of the source's lines laid out as the DOS run puts them out, ready
// to be put out in order: the work file's bytes and the window's lines,
// marker lines included, and where the tones go. What each holds depends
// only on the lines and the level before them, so runs can be laid out on
// any thread.
struct LaidOutLines {
  // Lines are laid out while fewer than kBytes are; the buffer has room
  // for one more line with its marker, and never moves.
  static constexpr size_t kBytes = 160 << 10;
  static constexpr size_t kRoom = kBytes + kLayoutRoomPerLine;

  LaidOutLines() : data(new char[kRoom]) {}

  // Each line, with CR LF.
  std::string_view bytes() const { return std::string_view(data.get(), size); }
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::vector<std::string_view> rows;   // the same lines, into `data`
  std::vector<uint32_t> not_plain;      // indices of rows that are not plain rows of the window
  std::vector<uint32_t> markers;        // indices of the marker rows: the tones sound before each
  size_t lines_done = 0;                // the source lines laid out, from the start of the batch
  int level = 0;                        // the level after them
  // Raised once the lines are put out: the next line cannot be laid out,
  // or reading stopped there. Nothing follows.
  std::exception_ptr error;
  bool last = false;                    // the program's last lines
  LaidOutRun run;                       // the engine's account of them
};

// Lays out lines[from] on, from `level`, as the DOS run does (marker lines,
// blank lines indented, CR LF), until all are done, `out.bytes` is full or
// a line cannot be laid out; `out` is filled anew.
void LayOutLines(std::span<const ClassifiedLine> lines, size_t from, int level, int indent_width,
                 LastLine last_line, LaidOutLines& out);

#endif  // ZUNDREL_DRIVER_LINE_LAYOUT_H_
