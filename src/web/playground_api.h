#ifndef ZUNDREL_WEB_PLAYGROUND_API_H_
#define ZUNDREL_WEB_PLAYGROUND_API_H_

// The playground engine's C interface, the functions the WebAssembly build
// exports to the page's script. The page copies the program's bytes into
// the module's memory (malloc), calls zundrel_format, and reads the
// result's parts until the next call; every pointer returned stays valid
// until then. Texts are bytes, as the program reads and writes them
// (code page 437 or UTF-8: the engine moves only blanks and tabs).

#include <cstddef>

extern "C" {

// The front doors, for `mode`.
enum { kZundrelDos = 0, kZundrelTool = 1 };
// Tool mode's line ends, for `line_ends`: the first line end decides, CR LF, LF.
enum { kZundrelKeep = 0, kZundrelCrLf = 1, kZundrelLf = 2 };
// Tool mode's keyword case, for `keyword_case`: as typed, upper, lower, camel.
enum { kZundrelAsTyped = 0, kZundrelUpper = 1, kZundrelLower = 2, kZundrelCamel = 3 };

// Formats `size` bytes at `source`; an indentation outside 1 to 32767 is
// taken as 4. Returns 0, or 1 where the run stops and the text is the
// source unchanged.
int zundrel_format(const char* source, size_t size, int mode, int indent_width, int line_ends,
                   int keyword_case);

// The text the front door writes, and its size in bytes.
const char* zundrel_text();
size_t zundrel_text_size();

// What the front door tells, one line each: "LINE\tSTOPS\tMESSAGE\n", LINE
// from 1 (0: the whole text), STOPS 1 where the run stops.
const char* zundrel_diagnostics();

// What changed, one line each: ' ', '-' or '+' and the line's bytes, "\n".
const char* zundrel_diff();
size_t zundrel_diff_size();

// The program's version, e.g. "1.2.0".
const char* zundrel_version();

// The character a code page 437 byte stands for, as UTF-8.
const char* zundrel_cp437_character(int code);
}

#endif  // ZUNDREL_WEB_PLAYGROUND_API_H_
