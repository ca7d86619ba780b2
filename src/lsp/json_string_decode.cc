#include "lsp/json_string_decode.h"

#include <cstdint>
#include <cstring>

#include "base/byte_scan.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the four hex digits at `p`, or -1.
long CodeUnit(const char* p) {
  long unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexDigit(p[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Writes `code` as UTF-8 at `out`; the bytes written.
size_t PutUtf8(char* out, uint32_t code) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

// The length of the well-formed UTF-8 sequence at `p` (of `left` bytes),
// which begins with a byte of 0x80 or more; 0 when it is not one.
size_t Utf8Length(const unsigned char* p, size_t left) {
  const unsigned char lead = p[0];
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;  // no overlong form
  } else if (lead == 0xED) {
    length = 3;
    high = 0x9F;  // no surrogate
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (p[k] < 0x80 || p[k] > 0xBF) return 0;
  return length;
}

}  // namespace

std::optional<size_t> DecodeJsonStringInPlace(char* data, size_t size) {
  size_t in = 0, out = 0;
  while (in < size) {
    // Eight bytes at a time while they are plain ASCII: nothing to decode.
    while (size - in >= 8) {
      const uint64_t word = byte_scan::Load(data + in);
      if ((word & byte_scan::kHighs) | byte_scan::AnyBelow(word, 0x20) | byte_scan::AnyEqual(word, '\\') |
          byte_scan::AnyEqual(word, '"'))
        break;
      if (out != in) std::memcpy(data + out, &word, 8);
      in += 8;
      out += 8;
    }
    if (in == size) break;
    const unsigned char c = static_cast<unsigned char>(data[in]);
    if (c < 0x20 || c == '"') return std::nullopt;
    if (c < 0x80 && c != '\\') {
      data[out++] = static_cast<char>(c);
      ++in;
      continue;
    }
    if (c >= 0x80) {
      const size_t length = Utf8Length(reinterpret_cast<const unsigned char*>(data + in), size - in);
      if (length == 0) return std::nullopt;
      std::memmove(data + out, data + in, length);
      in += length;
      out += length;
      continue;
    }
    // An escape.
    if (size - in < 2) return std::nullopt;
    char plain = 0;
    switch (data[in + 1]) {
      case '"': plain = '"'; break;
      case '\\': plain = '\\'; break;
      case '/': plain = '/'; break;
      case 'b': plain = '\b'; break;
      case 'f': plain = '\f'; break;
      case 'n': plain = '\n'; break;
      case 'r': plain = '\r'; break;
      case 't': plain = '\t'; break;
      case 'u': break;
      default: return std::nullopt;
    }
    if (data[in + 1] != 'u') {
      data[out++] = plain;
      in += 2;
      continue;
    }
    if (size - in < 6) return std::nullopt;
    const long first = CodeUnit(data + in + 2);
    if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) return std::nullopt;
    in += 6;
    uint32_t code = static_cast<uint32_t>(first);
    if (first >= 0xD800 && first <= 0xDBFF) {
      // A high surrogate: its low one must follow as an escape of its own.
      if (size - in < 6 || data[in] != '\\' || data[in + 1] != 'u') return std::nullopt;
      const long second = CodeUnit(data + in + 2);
      if (second < 0xDC00 || second > 0xDFFF) return std::nullopt;
      in += 6;
      code = 0x10000 + ((static_cast<uint32_t>(first) - 0xD800) << 10) + (static_cast<uint32_t>(second) - 0xDC00);
    }
    // Six escaped bytes (twelve for a pair) make at most three (four).
    out += PutUtf8(data + out, code);
  }
  return out;
}
