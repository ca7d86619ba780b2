#include "lsp/client_settings.h"

namespace {

// The value of zundrel's setting `name`, in any of the three forms.
const Json* SettingIn(const Json& from, const std::string& name) {
  if (!from.is_object()) return nullptr;
  const auto nested = from.find("zundrel");
  if (nested != from.end() && nested->is_object()) {
    const auto found = nested->find(name);
    if (found != nested->end() && !found->is_null()) return &*found;
  }
  for (const std::string& key : {"zundrel." + name, name}) {
    const auto found = from.find(key);
    if (found != from.end() && !found->is_null()) return &*found;
  }
  return nullptr;
}

}  // namespace

ClientSettings ReadClientSettings(const Json& from, std::vector<std::string>& problems) {
  ClientSettings settings;
  if (const Json* width = SettingIn(from, "indentWidth")) {
    const bool whole = width->is_number_integer() || width->is_number_unsigned() ||
                       (width->is_number_float() && width->get<double>() == static_cast<double>(static_cast<long long>(width->get<double>())));
    const double value = width->is_number() ? width->get<double>() : 0;
    if (whole && value >= 1 && value <= 32767)
      settings.indent_width = static_cast<int>(value);
    else
      problems.push_back("zundrel.indentWidth " + width->dump() + " is not a width of 1 to 32767 blanks; not used");
  }
  const Json* keyword_case = SettingIn(from, "keyword_case");
  if (!keyword_case && from.is_object()) {
    const auto found = from.find("zundrel_keyword_case");
    if (found != from.end() && !found->is_null()) keyword_case = &*found;
  }
  if (keyword_case) {
    const std::optional<KeywordCase> chosen =
        keyword_case->is_string() ? KeywordCaseNamed(keyword_case->get<std::string>()) : std::nullopt;
    if (chosen)
      settings.keyword_case = *chosen;
    else
      problems.push_back("zundrel_keyword_case " + keyword_case->dump() +
                         " is not keep, upper, lower or camel; not used");
  }
  return settings;
}
