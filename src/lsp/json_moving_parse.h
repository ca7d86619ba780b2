#ifndef ZUNDREL_LSP_JSON_MOVING_PARSE_H_
#define ZUNDREL_LSP_JSON_MOVING_PARSE_H_

#include <string>

#include "lsp/protocol_json.h"

// A message's JSON read into a document tree as nlohmann::json::parse
// reads it, but with each string moved into the tree rather than copied:
// a document's whole text arrives as one string, which is then held once.
// The longest string, when it is at least kLongString bytes, is decoded
// where it lies in `text` and handed over in `text`'s own buffer; the rest
// of the message is read without it. So a message with a document's text
// in it needs no more memory than itself while it is read.
// A text that is not JSON gives a discarded value, as parse(..., false).
Json ParseMovingStrings(std::string text);

constexpr size_t kLongString = size_t{1} << 16;

#endif  // ZUNDREL_LSP_JSON_MOVING_PARSE_H_
