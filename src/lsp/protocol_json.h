#ifndef ZUNDREL_LSP_PROTOCOL_JSON_H_
#define ZUNDREL_LSP_PROTOCOL_JSON_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "lsp/document_text.h"

// The protocol's structures to and from JSON. A reader that finds a member
// missing or of the wrong type throws ParamsError, which the server answers
// with -32602 (invalid params).
using Json = nlohmann::json;

struct ParamsError {
  std::string message;
};

const Json& MemberOf(const Json& object, std::string_view name);
const Json& ObjectMember(const Json& object, std::string_view name);
std::string StringMember(const Json& object, std::string_view name);
int64_t IntegerMember(const Json& object, std::string_view name);
// {"line": L, "character": C}, both 0 to 2^31 - 1.
TextPosition PositionMember(const Json& object, std::string_view name);
// {"start": ..., "end": ...}
std::pair<TextPosition, TextPosition> RangeMember(const Json& object, std::string_view name);

Json PositionJson(TextPosition at);
Json RangeJson(TextPosition from, TextPosition to);

#endif  // ZUNDREL_LSP_PROTOCOL_JSON_H_
