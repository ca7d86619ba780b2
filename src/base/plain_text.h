#ifndef ZUNDREL_BASE_PLAIN_TEXT_H_
#define ZUNDREL_BASE_PLAIN_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Most program files can be cut into lines by a rule much plainer than the
// text-line format's: a line ends at each LF, and a CR right before the LF
// belongs to the line end. Text holds to that rule unless it has a NUL, a
// Ctrl-Z, a CR that no LF follows, or a line longer than `longest`; such
// text is left to the text reader.
//
// One pass over the text, 32 bytes at a time where the processor has AVX2
// (looked up once, at run time), else 16 with SSE2, else a byte at a time,
// finds the line ends and, for each line, whether it has a control byte
// (below 32, other than a tab), which a screen cannot show as it is.
namespace plain_text {

struct Lines {
  std::vector<std::string_view> lines;  // views into the text, without line ends
  std::vector<uint8_t> control_free;    // 1: the line has no byte below 32 but tabs
};

// Appends the lines of `text`, which ends with an LF or is the file's
// last: false, with `out` in any state, where the plain rule does not hold.
bool CutLines(std::string_view text, size_t longest, Lines& out);

// Each way of cutting, to compare; one the processor lacks is not given
// (nullptr).
using CutFunction = bool (*)(std::string_view text, size_t longest, Lines& out);
CutFunction ScalarCut();
CutFunction Sse2Cut();
CutFunction Avx2Cut();

}  // namespace plain_text

#endif  // ZUNDREL_BASE_PLAIN_TEXT_H_
