#ifndef ZUNDREL_BASE_PLAIN_TEXT_H_
#define ZUNDREL_BASE_PLAIN_TEXT_H_

#include <cstddef>

// Most program files can be cut into lines by a rule much plainer than the
// text-line format's: a line ends at each LF, and a CR right before the LF
// belongs to the line end. A block of text holds to that rule unless it
// has a NUL or a Ctrl-Z, a CR that no LF follows (a CR as the block's last
// byte is let pass: the next block may begin with its LF), or a line of
// more than `longest` bytes with its LF (the bytes after the last LF count
// as a line too). Those blocks are left to the text reader.
//
// One pass over the block, 32 bytes at a time where the processor has AVX2
// (looked up once, at run time), else 16 with SSE2, else a byte at a time.
namespace plain_text {

struct Scan {
  bool plain = false;
  size_t first_lf = 0;  // the first LF's index, or the block's size when it has none
  size_t last_lf = 0;   // the last LF's index, or the block's size
};

Scan ScanBlock(const char* p, size_t size, size_t longest);

// Each way of scanning, to compare; one the processor lacks is not given
// (nullptr).
using ScanFunction = Scan (*)(const char* p, size_t size, size_t longest);
ScanFunction ScalarScan();
ScanFunction Sse2Scan();
ScanFunction Avx2Scan();

}  // namespace plain_text

#endif  // ZUNDREL_BASE_PLAIN_TEXT_H_
