#ifndef ZUNDREL_LSP_JSON_MOVING_PARSE_H_
#define ZUNDREL_LSP_JSON_MOVING_PARSE_H_

#include <string>

#include "lsp/protocol_json.h"

// A message's JSON read into a document tree as nlohmann::json::parse
// reads it, but with each string moved into the tree rather than copied:
// a document's whole text arrives as one string, which is then held once.
// A text that is not JSON gives a discarded value, as parse(..., false).
Json ParseMovingStrings(const std::string& text);

#endif  // ZUNDREL_LSP_JSON_MOVING_PARSE_H_
