#ifndef ZUNDREL_WEB_PLAYGROUND_FORMAT_H_
#define ZUNDREL_WEB_PLAYGROUND_FORMAT_H_

// The playground's engine: a program's bytes formatted in memory by either
// front door's rules, as the program itself writes them, for the page in
// the browser (web/). The DOS run's text is what `zundrel PROG N` leaves in
// PROG.BAS: marker lines at a nesting break, blank lines indented, CR LF,
// the bytes after a Ctrl-Z kept; where the run would stop (a line it
// cannot lay out) the file is left as it was. Tool mode's text is what
// `zundrel --indent N --line-endings E --keyword-case K -` prints: no line added, blank
// lines empty, regions kept as written, a text with NUL bytes or a line
// that cannot be laid out given back unchanged. Both through the pass's
// pipeline on the caller's thread alone (a browser's page has no threads
// to give it). Plain code over bytes: uses no host.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/keyword_case_choice.h"
#include "settings/line_ends.h"

enum class PlaygroundMode { kDos, kTool };

struct PlaygroundOptions {
  PlaygroundMode mode = PlaygroundMode::kDos;
  int indent_width = 4;                          // 1 to 32767
  LineEndChoice line_ends = LineEndChoice::kKeep;  // tool mode's; the DOS run writes CR LF
  KeywordCase keyword_case = KeywordCase::kKeep;   // tool mode's; the DOS run keeps every letter
};

// Something the front door tells about the program: at `line` (from 1; 0
// for the whole text), in its words.
struct PlaygroundDiagnostic {
  size_t line = 0;
  std::string message;
  bool stops = false;  // the run stops there: the text is the source unchanged
};

// One line of the view of what changed, the formatted text's lines in
// order with the source's lines they replace: ' ' the same line, '-' a
// source line as it was, '+' the line that stands for it (or a marker line
// the DOS run adds), each without its line end.
struct PlaygroundDiffLine {
  char kind;
  std::string text;
};

struct PlaygroundResult {
  std::string text;  // the bytes the front door writes
  std::vector<PlaygroundDiagnostic> diagnostics;
  std::vector<PlaygroundDiffLine> diff;  // empty when the run stops
  bool stopped = false;
};

PlaygroundResult FormatInPlayground(std::string_view source, const PlaygroundOptions& options);

#endif  // ZUNDREL_WEB_PLAYGROUND_FORMAT_H_
