#include "lsp/position_encoding.h"

#include "base/byte_scan.h"
#include "lsp/utf8_text.h"

namespace {

size_t UnitsOf(const Utf8Character& c, size_t bytes, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return bytes;
  return c.code >= 0x10000 ? 2 : 1;
}

}  // namespace

const char* EncodingName(PositionEncoding encoding) {
  return encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16";
}

size_t UnitsIn(std::string_view line, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return line.size();
  size_t units = 0;
  for (size_t at = 0;;) {
    // A run of ASCII, a unit a byte, many bytes at a time; then the
    // character after it.
    const size_t ascii = byte_scan::FindNonAscii(line.data() + at, line.size() - at);
    units += ascii;
    at += ascii;
    if (at >= line.size()) return units;
    const Utf8Character c = NextCharacter(line, at);
    units += UnitsOf(c, c.end - at, encoding);
    at = c.end;
  }
}

size_t ByteOffsetAt(std::string_view line, size_t units, PositionEncoding encoding) {
  size_t at = 0;
  size_t counted = 0;
  while (at < line.size()) {
    const Utf8Character c = NextCharacter(line, at);
    const size_t next = counted + UnitsOf(c, c.end - at, encoding);
    if (next > units) break;
    counted = next;
    at = c.end;
  }
  return at;
}
