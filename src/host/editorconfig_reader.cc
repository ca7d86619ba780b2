#include "host/editorconfig_reader.h"

#include <algorithm>
#include <regex>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/run_error.h"
#include "host/file_system.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A comment may also follow a blank inside a line: "indent_size = 2 ; two".
std::string_view WithoutTrailingComment(std::string_view s) {
  for (size_t i = 1; i < s.size(); ++i)
    if ((s[i] == ';' || s[i] == '#') && IsBlank(s[i - 1])) return s.substr(0, i);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// The properties whose values are words of EditorConfig's own, compared
// without regard to letter case.
bool HasWordValue(const std::string& name) {
  static const char* const kNames[] = {"indent_style", "indent_size", "tab_width", "end_of_line",
                                       "charset", "trim_trailing_whitespace", "insert_final_newline",
                                       "root"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; });
}

struct Section {
  std::string glob;
  std::vector<std::pair<std::string, std::string>> settings;
};

struct SettingsFile {
  bool root = false;
  std::vector<Section> sections;
  int malformed_line = 0;  // the first line that is none of what may stand there
};

SettingsFile ParseSettingsFile(std::string_view text) {
  SettingsFile file;
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::string_view rest = WithoutTrailingComment(line.substr(1));
      const size_t close = rest.rfind(']');
      if (close == std::string_view::npos) {
        file.malformed_line = number;
        return file;
      }
      file.sections.push_back({std::string(rest.substr(0, close)), {}});
      continue;
    }
    const std::string_view setting = WithoutTrailingComment(line);
    size_t separator = setting.find('=');
    if (separator == std::string_view::npos) separator = setting.find(':');
    if (separator == std::string_view::npos) {
      file.malformed_line = number;
      return file;
    }
    std::string name = Lower(Trim(setting.substr(0, separator)));
    std::string value(Trim(setting.substr(separator + 1)));
    if (HasWordValue(name)) value = Lower(value);
    if (file.sections.empty()) {
      if (name == "root") file.root = value == "true";
    } else {
      file.sections.back().settings.emplace_back(std::move(name), std::move(value));
    }
  }
  return file;
}

// ---- Globs --------------------------------------------------------------

struct GlobRegex {
  std::string pattern;
  // The bounds of each {N..M} in order: the regex captures its number.
  std::vector<std::pair<long long, long long>> ranges;
};

void AppendLiteral(std::string& out, char c) {
  if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out += '\\';
  out += c;
}

// The `]` that ends the class opened at `open`; npos when there is none,
// or when a "/" comes first (the `[` is then a plain character).
size_t ClassEnd(std::string_view glob, size_t open) {
  for (size_t i = open + 1; i < glob.size(); ++i) {
    if (glob[i] == '/') return std::string_view::npos;
    if (glob[i] == '\\' && i + 1 < glob.size()) {
      ++i;
      continue;
    }
    if (glob[i] == ']' && i > open + 1) return i;
  }
  return std::string_view::npos;
}

size_t MatchingBrace(std::string_view glob, size_t open) {
  int depth = 0;
  for (size_t i = open; i < glob.size(); ++i) {
    if (glob[i] == '\\') {
      ++i;
    } else if (glob[i] == '{') {
      ++depth;
    } else if (glob[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The pieces of a brace's text between its top-level commas.
std::vector<std::string_view> Alternatives(std::string_view inner) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\') {
      ++i;
    } else if (inner[i] == '{') {
      ++depth;
    } else if (inner[i] == '}') {
      --depth;
    } else if (inner[i] == ',' && depth == 0) {
      out.push_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(inner.substr(start));
  return out;
}

bool IsInteger(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  return !s.empty() && s.size() < 18 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Translate(std::string_view glob, GlobRegex& out) {
  for (size_t i = 0; i < glob.size(); ++i) {
    const char c = glob[i];
    if (c == '\\') {
      AppendLiteral(out.pattern, i + 1 < glob.size() ? glob[++i] : '\\');
    } else if (c == '*') {
      if (i + 2 < glob.size() && glob[i + 1] == '*' && glob[i + 2] == '/') {
        out.pattern += "(?:.*/)?";  // "**/" takes no folder too
        i += 2;
      } else if (i + 1 < glob.size() && glob[i + 1] == '*') {
        out.pattern += ".*";
        ++i;
      } else {
        out.pattern += "[^/]*";
      }
    } else if (c == '?') {
      out.pattern += "[^/]";
    } else if (c == '[') {
      const size_t close = ClassEnd(glob, i);
      if (close == std::string_view::npos) {
        AppendLiteral(out.pattern, c);
        continue;
      }
      out.pattern += '[';
      size_t j = i + 1;
      if (glob[j] == '!') {
        out.pattern += '^';
        ++j;
      }
      for (; j < close; ++j) {
        if (glob[j] == '\\' && j + 1 < close) ++j;
        if (glob[j] == '\\' || glob[j] == '[' || glob[j] == ']') out.pattern += '\\';
        out.pattern += glob[j];
      }
      out.pattern += ']';
      i = close;
    } else if (c == '{') {
      const size_t close = MatchingBrace(glob, i);
      if (close == std::string_view::npos) {
        AppendLiteral(out.pattern, c);
        continue;
      }
      const std::string_view inner = glob.substr(i + 1, close - i - 1);
      const size_t dots = inner.find("..");
      const std::vector<std::string_view> alternatives = Alternatives(inner);
      if (dots != std::string_view::npos && IsInteger(inner.substr(0, dots)) &&
          IsInteger(inner.substr(dots + 2))) {
        const long long a = std::stoll(std::string(inner.substr(0, dots)));
        const long long b = std::stoll(std::string(inner.substr(dots + 2)));
        out.pattern += "([+-]?[0-9]+)";
        out.ranges.emplace_back(a, b);  // from a to b: none when b is below a
      } else if (alternatives.size() > 1) {
        out.pattern += "(?:";
        for (size_t k = 0; k < alternatives.size(); ++k) {
          if (k) out.pattern += '|';
          Translate(alternatives[k], out);
        }
        out.pattern += ')';
      } else {
        // A brace without a comma is the text itself, braces and all.
        out.pattern += "\\{";
        Translate(inner, out);
        out.pattern += "\\}";
      }
      i = close;
    } else {
      AppendLiteral(out.pattern, c);
    }
  }
}

}  // namespace

bool EditorConfigGlobMatches(const std::string& glob, const std::string& relative_path) {
  // A glob without a "/" takes a file of that name in any folder below;
  // one with a "/" is a path from the folder of the .editorconfig.
  GlobRegex translated;
  std::string_view g = glob;
  if (g.find('/') == std::string_view::npos) {
    translated.pattern = "(?:.*/)?";
  } else {
    if (g.starts_with('/')) g.remove_prefix(1);
  }
  Translate(g, translated);
  std::smatch match;
  try {
    const std::regex regex(translated.pattern, std::regex::ECMAScript);
    if (!std::regex_match(relative_path, match, regex)) return false;
  } catch (const std::regex_error&) {
    return false;
  }
  for (size_t k = 0; k < translated.ranges.size(); ++k) {
    if (!match[k + 1].matched) continue;
    long long n = 0;
    try {
      n = std::stoll(match[k + 1].str());
    } catch (const std::exception&) {
      return false;
    }
    if (n < translated.ranges[k].first || n > translated.ranges[k].second) return false;
  }
  return true;
}

std::string MalformedLineProblem(int line) {
  return "line " + std::to_string(line) +
         " is not a [section], a name = value or a comment; its settings are not used";
}

ProjectFileSettings ReadEditorConfig(const std::string& absolute_path, const ReadSettingsFile& read) {
  ProjectFileSettings result;
  // Every .editorconfig from the top down, as the EditorConfig library
  // reads them: one that says root = true sets aside those above it.
  struct Found {
    size_t folder_length;
    SettingsFile file;
  };
  std::vector<Found> found;
  for (size_t i = 0; i < absolute_path.size(); ++i) {
    if (absolute_path[i] != '/') continue;
    const std::string path = absolute_path.substr(0, i) + "/.editorconfig";
    const std::optional<std::string> bytes = read(path);
    if (!bytes) continue;
    SettingsFile file = ParseSettingsFile(*bytes);
    if (file.malformed_line) {
      result.broken_file = path;
      result.problem = MalformedLineProblem(file.malformed_line);
      return result;
    }
    if (file.root) found.clear();
    found.push_back({i, std::move(file)});
  }
  std::map<std::string, std::string>& p = result.properties;
  for (const Found& f : found) {
    const std::string relative = absolute_path.substr(f.folder_length + 1);
    for (const Section& section : f.file.sections) {
      if (!EditorConfigGlobMatches(section.glob, relative)) continue;
      for (const auto& [name, value] : section.settings) p[name] = value;
    }
  }
  // The library's completions of indent_size and tab_width.
  if (p.count("indent_style") && p["indent_style"] == "tab" && !p.count("indent_size")) p["indent_size"] = "tab";
  if (p.count("indent_size") && !p.count("tab_width") && p["indent_size"] != "tab")
    p["tab_width"] = p["indent_size"];
  if (p.count("indent_size") && p.count("tab_width") && p["indent_size"] == "tab")
    p["indent_size"] = p["tab_width"];
  return result;
}

ProjectFileSettings EditorConfigFiles::SettingsOf(const std::string& path) {
  return ReadEditorConfig(absolute_(path), [this](const std::string& file) -> std::optional<std::string> {
    try {
      if (files_.KindOf(file) != FileSystem::Kind::kFile) return std::nullopt;
      const int handle = files_.OpenRead(file);
      std::string bytes;
      try {
        char block[4096];
        while (size_t n = files_.Read(handle, block, sizeof block)) bytes.append(block, n);
      } catch (const RunError&) {
        files_.Close(handle);
        return std::nullopt;
      }
      files_.Close(handle);
      return bytes;
    } catch (const RunError&) {
      return std::nullopt;
    }
  });
}
