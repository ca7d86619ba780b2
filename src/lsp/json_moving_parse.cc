#include "lsp/json_moving_parse.h"

#include <utility>
#include <vector>

namespace {

// Builds the tree from the parser's events, as nlohmann's own builder
// does, moving the strings it is handed.
class MovingBuilder {
 public:
  explicit MovingBuilder(Json& root) : root_(root) {}

  bool null() { return Added(nullptr); }
  bool boolean(bool value) { return Added(value); }
  bool number_integer(Json::number_integer_t value) { return Added(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Added(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Added(value); }
  bool string(Json::string_t& value) { return Added(std::move(value)); }
  bool binary(Json::binary_t& value) { return Added(Json::binary(std::move(value))); }
  bool start_object(std::size_t) {
    open_.push_back(Add(Json::object()));
    return true;
  }
  bool key(Json::string_t& name) {
    key_ = &(*open_.back())[std::move(name)];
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
};

}  // namespace

Json ParseMovingStrings(const std::string& text) {
  Json root;
  MovingBuilder builder(root);
  const bool parsed = Json::sax_parse(text, &builder);
  if (!parsed || builder.failed()) return Json(Json::value_t::discarded);
  return root;
}
