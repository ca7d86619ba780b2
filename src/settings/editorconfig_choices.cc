#include "settings/editorconfig_choices.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace {

bool ChoosesNothing(const std::string& value) { return value.empty() || value == "unset"; }

// A whole number of blanks from 1 to 32767, in plain digits.
std::optional<int> BlanksOf(const std::string& value) {
  if (value.empty() || value.size() > 5 ||
      !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int n = std::stoi(value);
  if (n < 1 || n > 32767) return std::nullopt;
  return n;
}

}  // namespace

ProjectChoices ChoicesOf(const ProjectFileSettings& settings, const std::string& name) {
  ProjectChoices choices;
  if (!settings.broken_file.empty()) {
    choices.problems.push_back({settings.broken_file, settings.broken_file + ": " + settings.problem});
    return choices;
  }
  auto value_of = [&](const char* property) -> const std::string* {
    auto it = settings.properties.find(property);
    return it == settings.properties.end() || ChoosesNothing(it->second) ? nullptr : &it->second;
  };
  auto problem = [&](const std::string& setting, const std::string& why) {
    choices.problems.push_back({setting, name + ": .editorconfig: " + setting + " " + why});
  };
  if (const std::string* size = value_of("indent_size")) {
    // `tab` takes tab_width's number; the library has put it in already
    // when there is one.
    const std::string* tab_width = *size == "tab" ? value_of("tab_width") : nullptr;
    const std::string& number = tab_width ? *tab_width : *size;
    if (std::optional<int> width = BlanksOf(number)) {
      choices.indent_width = width;
    } else if (*size == "tab" && !tab_width) {
      problem("indent_size = tab", "without a tab_width; not used");
    } else {
      problem((tab_width ? "tab_width = " : "indent_size = ") + number,
              "is not a number of blanks from 1 to 32767; not used");
    }
  }
  if (const std::string* end = value_of("end_of_line")) {
    if (*end == "lf") {
      choices.line_ends = LineEndChoice::kLf;
    } else if (*end == "crlf") {
      choices.line_ends = LineEndChoice::kCrLf;
    } else if (*end == "cr") {
      problem("end_of_line = cr", "is not supported (only lf and crlf); not used");
    } else {
      problem("end_of_line = " + *end, "is not lf or crlf; not used");
    }
  }
  if (const std::string* keyword_case = value_of("zundrel_keyword_case")) {
    // Not a property the EditorConfig library knows, so its value comes
    // as written: any letter case.
    std::string name = *keyword_case;
    for (char& c : name) c = LowerAscii(c);
    if (std::optional<KeywordCase> chosen = KeywordCaseNamed(name))
      choices.keyword_case = chosen;
    else
      problem("zundrel_keyword_case = " + *keyword_case, "is not keep, upper, lower or camel; not used");
  }
  return choices;
}
