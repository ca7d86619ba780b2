#ifndef ZUNDREL_LSP_JSON_STRING_DECODE_H_
#define ZUNDREL_LSP_JSON_STRING_DECODE_H_

#include <cstddef>
#include <optional>

// The characters of a JSON string (the bytes between its quotes) decoded
// where they are, as a JSON reader decodes them: each escape replaced by
// its character in UTF-8, every other byte checked to be part of
// well-formed UTF-8 and no control character. A character is never longer
// decoded than escaped, so the decoded bytes are written over the escaped
// ones from the front, and a large string needs no second buffer.
// The decoded size, or nothing when the bytes are not a JSON string's (a
// control character, a quote or backslash not escaped, an unknown escape,
// a lone surrogate, ill-formed UTF-8); `data` is then left undefined.
std::optional<size_t> DecodeJsonStringInPlace(char* data, size_t size);

#endif  // ZUNDREL_LSP_JSON_STRING_DECODE_H_
