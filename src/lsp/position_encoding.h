#ifndef ZUNDREL_LSP_POSITION_ENCODING_H_
#define ZUNDREL_LSP_POSITION_ENCODING_H_

#include <cstddef>
#include <string_view>

// The unit in which a position counts characters along a line, agreed at
// initialize: bytes of UTF-8, or 16-bit units of UTF-16 (the protocol's
// default), where a character outside the Basic Multilingual Plane is two.
enum class PositionEncoding { kUtf8, kUtf16 };

// The name the protocol gives it: "utf-8" or "utf-16".
const char* EncodingName(PositionEncoding encoding);

// How many units the UTF-8 text `line` is long.
size_t UnitsIn(std::string_view line, PositionEncoding encoding);

// The byte offset in `line` (one line, without its line end) that lies
// `units` units in. A count past the end gives the end; one that falls
// inside a character gives the start of that character.
size_t ByteOffsetAt(std::string_view line, size_t units, PositionEncoding encoding);

#endif  // ZUNDREL_LSP_POSITION_ENCODING_H_
