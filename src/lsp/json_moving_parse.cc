#include "lsp/json_moving_parse.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "lsp/json_string_decode.h"

namespace {

// Builds the tree from the parser's events, as nlohmann's own builder
// does, moving the strings it is handed. The string numbered `taken_index`
// (keys and values counted together, in order, from 0) is `taken` instead.
class MovingBuilder {
 public:
  explicit MovingBuilder(Json& root, size_t taken_index = SIZE_MAX, std::string* taken = nullptr)
      : root_(root), taken_index_(taken_index), taken_(taken) {}

  bool null() { return Added(nullptr); }
  bool boolean(bool value) { return Added(value); }
  bool number_integer(Json::number_integer_t value) { return Added(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Added(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Added(value); }
  bool string(Json::string_t& value) { return Added(std::move(Taken(value))); }
  bool binary(Json::binary_t& value) { return Added(Json::binary(std::move(value))); }
  bool start_object(std::size_t) {
    open_.push_back(Add(Json::object()));
    return true;
  }
  bool key(Json::string_t& name) {
    key_ = &(*open_.back())[std::move(Taken(name))];
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Add(Json::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    failed_ = true;
    return false;
  }
  bool failed() const { return failed_; }

 private:
  Json::string_t& Taken(Json::string_t& read) { return strings_++ == taken_index_ ? *taken_ : read; }

  template <typename Value>
  bool Added(Value&& value) {
    Add(std::forward<Value>(value));
    return true;
  }
  // Puts a value where the tree is at: the root, an array's next element
  // or the member whose key came last. Returns where it went.
  template <typename Value>
  Json* Add(Value&& value) {
    if (open_.empty()) {
      root_ = Json(std::forward<Value>(value));
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.emplace_back(std::forward<Value>(value));
      return &container.back();
    }
    *key_ = Json(std::forward<Value>(value));
    return key_;
  }

  Json& root_;
  std::vector<Json*> open_;
  Json* key_ = nullptr;
  bool failed_ = false;
  size_t strings_ = 0;  // strings met
  size_t taken_index_;
  std::string* taken_;
};

// A string of a JSON text: its characters [begin, end), between its
// quotes, and how many strings come before it.
struct StringSpan {
  size_t begin = 0, end = 0, index = 0;
};

// The longest string of a JSON text, found by its quotes alone: outside a
// string a quote begins one, inside it a quote after an even number of
// backslashes ends it. That is where a JSON reader finds it in a text that
// is JSON up to its end; nothing when the text ends inside a string.
std::optional<StringSpan> LongestString(const std::string& text) {
  const char* const data = text.data();
  const size_t size = text.size();
  StringSpan longest;
  size_t index = 0;
  size_t at = 0;
  for (;;) {
    const void* open = std::memchr(data + at, '"', size - at);
    if (!open) return longest;
    const size_t begin = static_cast<size_t>(static_cast<const char*>(open) - data) + 1;
    size_t end = begin;
    for (;;) {
      const void* quote = std::memchr(data + end, '"', size - end);
      if (!quote) return std::nullopt;
      end = static_cast<size_t>(static_cast<const char*>(quote) - data);
      size_t backslashes = 0;
      while (end - backslashes > begin && data[end - backslashes - 1] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
      ++end;
    }
    if (end - begin > longest.end - longest.begin) longest = {begin, end, index};
    ++index;
    at = end + 1;
  }
}

}  // namespace

Json ParseMovingStrings(std::string text) {
  Json root;
  const std::optional<StringSpan> longest =
      text.size() >= kLongString ? LongestString(text) : std::optional<StringSpan>();
  if (longest && longest->end - longest->begin >= kLongString) {
    // The message without the string's characters (its quotes stay, as
    // an empty string), read as JSON; the string decoded in place and moved
    // to the front of the buffer, which becomes it.
    std::string rest;
    rest.reserve(text.size() - (longest->end - longest->begin));
    rest.append(text, 0, longest->begin);
    rest.append(text, longest->end, std::string::npos);
    const std::optional<size_t> decoded = DecodeJsonStringInPlace(text.data() + longest->begin,
                                                                  longest->end - longest->begin);
    if (!decoded) return Json(Json::value_t::discarded);
    std::memmove(text.data(), text.data() + longest->begin, *decoded);
    text.resize(*decoded);
    MovingBuilder builder(root, longest->index, &text);
    const bool parsed = Json::sax_parse(rest, &builder);
    if (!parsed || builder.failed()) return Json(Json::value_t::discarded);
    return root;
  }
  MovingBuilder builder(root);
  const bool parsed = Json::sax_parse(text, &builder);
  if (!parsed || builder.failed()) return Json(Json::value_t::discarded);
  return root;
}
