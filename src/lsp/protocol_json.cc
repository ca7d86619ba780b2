#include "lsp/protocol_json.h"

#include <cmath>

namespace {

std::string Named(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

const Json& MemberOf(const Json& object, std::string_view name) {
  if (!object.is_object()) throw ParamsError{"an object is expected where " + Named(name) + " is looked for"};
  const auto found = object.find(name);
  if (found == object.end()) throw ParamsError{"the member " + Named(name) + " is missing"};
  return *found;
}

const Json& ObjectMember(const Json& object, std::string_view name) {
  const Json& member = MemberOf(object, name);
  if (!member.is_object()) throw ParamsError{Named(name) + " is not an object"};
  return member;
}

std::string StringMember(const Json& object, std::string_view name) {
  const Json& member = MemberOf(object, name);
  if (!member.is_string()) throw ParamsError{Named(name) + " is not a string"};
  return member.get<std::string>();
}

int64_t IntegerMember(const Json& object, std::string_view name) {
  const Json& member = MemberOf(object, name);
  if (member.is_number_unsigned()) {
    const uint64_t value = member.get<uint64_t>();
    if (value > static_cast<uint64_t>(INT64_MAX)) throw ParamsError{Named(name) + " is too large"};
    return static_cast<int64_t>(value);
  }
  if (member.is_number_integer()) return member.get<int64_t>();
  // A client written in a language with only one kind of number may send
  // 4.0 for 4.
  if (member.is_number_float()) {
    const double value = member.get<double>();
    if (value == std::floor(value) && value >= -9.0e15 && value <= 9.0e15) return static_cast<int64_t>(value);
  }
  throw ParamsError{Named(name) + " is not an integer"};
}

TextPosition PositionMember(const Json& object, std::string_view name) {
  const Json& position = ObjectMember(object, name);
  const int64_t line = IntegerMember(position, "line");
  const int64_t character = IntegerMember(position, "character");
  if (line < 0 || line > INT32_MAX || character < 0 || character > INT32_MAX)
    throw ParamsError{Named(name) + " is not a position (line and character 0 to 2147483647)"};
  return {static_cast<size_t>(line), static_cast<size_t>(character)};
}

std::pair<TextPosition, TextPosition> RangeMember(const Json& object, std::string_view name) {
  const Json& range = ObjectMember(object, name);
  return {PositionMember(range, "start"), PositionMember(range, "end")};
}

Json PositionJson(TextPosition at) { return {{"line", at.line}, {"character", at.character}}; }

Json RangeJson(TextPosition from, TextPosition to) {
  return {{"start", PositionJson(from)}, {"end", PositionJson(to)}};
}
