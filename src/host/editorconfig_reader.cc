#include "host/editorconfig_reader.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/run_error.h"
#include "host/file_system.h"
#include "host/host_error.h"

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
//
// A glob is read into alternatives, its braces multiplied out, each a run
// of pieces matched against the path with backtracking.

struct Piece {
  enum Kind { kChar, kStar, kStarStar, kAnyFolders, kOne, kClass, kRange } kind = kChar;
  char c = 0;                 // kChar
  std::string members;        // kClass: characters and ranges "a-z"
  bool negated = false;       // kClass
  long long low = 0, high = 0;  // kRange: a whole number from low to high
};
using Pieces = std::vector<Piece>;

Piece Make(Piece::Kind kind, char c = 0) {
  Piece piece;
  piece.kind = kind;
  piece.c = c;
  return piece;
}

// Past this many alternatives a glob matches nothing rather than take
// the machine's memory.
constexpr size_t kMostAlternatives = 4096;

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

// Each of `heads` followed by each of `tails`; false past the limit.
bool Multiply(std::vector<Pieces>& heads, const std::vector<Pieces>& tails) {
  if (heads.size() * tails.size() > kMostAlternatives) return false;
  std::vector<Pieces> out;
  for (const Pieces& head : heads)
    for (const Pieces& tail : tails) {
      out.push_back(head);
      out.back().insert(out.back().end(), tail.begin(), tail.end());
    }
  heads = std::move(out);
  return true;
}

// The alternatives of a glob; false when there are too many.
bool Expand(std::string_view glob, std::vector<Pieces>& out) {
  out.assign(1, Pieces{});
  auto append = [&](const Piece& piece) {
    for (Pieces& p : out) p.push_back(piece);
  };
  auto literal = [&](char c) { append(Make(Piece::kChar, c)); };
  for (size_t i = 0; i < glob.size(); ++i) {
    const char c = glob[i];
    if (c == '\\') {
      literal(i + 1 < glob.size() ? glob[++i] : '\\');
    } else if (c == '*') {
      if (i + 2 < glob.size() && glob[i + 1] == '*' && glob[i + 2] == '/') {
        append(Make(Piece::kAnyFolders));  // "**/": no folder too
        i += 2;
      } else if (i + 1 < glob.size() && glob[i + 1] == '*') {
        append(Make(Piece::kStarStar));
        ++i;
      } else {
        append(Make(Piece::kStar));
      }
    } else if (c == '?') {
      append(Make(Piece::kOne));
    } else if (c == '[' && ClassEnd(glob, i) != std::string_view::npos) {
      const size_t close = ClassEnd(glob, i);
      Piece piece = Make(Piece::kClass);
      size_t j = i + 1;
      if (glob[j] == '!') {
        piece.negated = true;
        ++j;
      }
      for (; j < close; ++j) {
        if (glob[j] == '\\' && j + 1 < close) ++j;
        piece.members += glob[j];
      }
      append(piece);
      i = close;
    } else if (c == '{' && MatchingBrace(glob, i) != std::string_view::npos) {
      const size_t close = MatchingBrace(glob, i);
      const std::string_view inner = glob.substr(i + 1, close - i - 1);
      const size_t dots = inner.find("..");
      const std::vector<std::string_view> alternatives = Alternatives(inner);
      if (dots != std::string_view::npos && IsInteger(inner.substr(0, dots)) && IsInteger(inner.substr(dots + 2))) {
        Piece piece = Make(Piece::kRange);
        piece.low = std::stoll(std::string(inner.substr(0, dots)));
        piece.high = std::stoll(std::string(inner.substr(dots + 2)));  // none when below low
        append(piece);
      } else if (alternatives.size() > 1) {
        std::vector<Pieces> tails;
        for (std::string_view alternative : alternatives) {
          std::vector<Pieces> expanded;
          if (!Expand(alternative, expanded)) return false;
          tails.insert(tails.end(), expanded.begin(), expanded.end());
          if (tails.size() > kMostAlternatives) return false;
        }
        if (!Multiply(out, tails)) return false;
      } else {
        // A brace without a comma is the text itself, braces and all.
        std::vector<Pieces> expanded;
        if (!Expand(inner, expanded)) return false;
        literal('{');
        if (!Multiply(out, expanded)) return false;
        literal('}');
      }
      i = close;
    } else {
      literal(c);
    }
  }
  return true;
}

bool InClass(const Piece& piece, char c) {
  const std::string& m = piece.members;
  bool found = false;
  for (size_t i = 0; i < m.size(); ++i) {
    if (i + 2 < m.size() && m[i + 1] == '-') {
      found |= c >= m[i] && c <= m[i + 2];
      i += 2;
    } else {
      found |= c == m[i];
    }
  }
  return found != piece.negated;
}

bool Matches(const Pieces& p, size_t pi, std::string_view t) {
  for (; pi < p.size(); ++pi) {
    const Piece& piece = p[pi];
    switch (piece.kind) {
      case Piece::kChar:
        if (t.empty() || t[0] != piece.c) return false;
        t.remove_prefix(1);
        break;
      case Piece::kOne:
        if (t.empty() || t[0] == '/') return false;
        t.remove_prefix(1);
        break;
      case Piece::kClass:
        if (t.empty() || t[0] == '/' || !InClass(piece, t[0])) return false;
        t.remove_prefix(1);
        break;
      case Piece::kStar:
        for (size_t i = 0;; ++i) {
          if (Matches(p, pi + 1, t.substr(i))) return true;
          if (i == t.size() || t[i] == '/') return false;
        }
      case Piece::kStarStar:
        for (size_t i = 0; i <= t.size(); ++i)
          if (Matches(p, pi + 1, t.substr(i))) return true;
        return false;
      case Piece::kAnyFolders:
        if (Matches(p, pi + 1, t)) return true;
        for (size_t i = 0; i < t.size(); ++i)
          if (t[i] == '/' && Matches(p, pi + 1, t.substr(i + 1))) return true;
        return false;
      case Piece::kRange: {
        // An optional sign and digits, as many as will do.
        size_t digits_at = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
        size_t end = digits_at;
        while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
        for (; end > digits_at; --end) {
          const std::string_view number = t.substr(0, end);
          if (end - digits_at < 18) {
            const long long n = std::stoll(std::string(number));
            if (n >= piece.low && n <= piece.high && Matches(p, pi + 1, t.substr(end))) return true;
          }
        }
        return false;
      }
    }
  }
  return t.empty();
}

}  // namespace

bool EditorConfigGlobMatches(const std::string& glob, const std::string& relative_path) {
  // A glob without a "/" takes a file of that name in any folder below;
  // one with a "/" is a path from the folder of the .editorconfig.
  std::string_view g = glob;
  const bool anywhere = g.find('/') == std::string_view::npos;
  if (!anywhere && g.starts_with('/')) g.remove_prefix(1);
  std::vector<Pieces> alternatives;
  if (!Expand(g, alternatives)) return false;
  for (Pieces& pieces : alternatives) {
    if (anywhere) pieces.insert(pieces.begin(), Make(Piece::kAnyFolders));
    if (Matches(pieces, 0, relative_path)) return true;
  }
  return false;
}

const char* const kNotRegularProblem = "not a regular file; its settings are not used";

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
    const SettingsFileBytes found_file = read(path);
    if (found_file.state == SettingsFileBytes::kNone) continue;
    if (found_file.state == SettingsFileBytes::kNotRegular) {
      result.broken_file = path;
      result.problem = kNotRegularProblem;
      return result;
    }
    SettingsFile file = ParseSettingsFile(found_file.bytes);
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
  return ReadEditorConfig(absolute_(path), [this](const std::string& file) {
    SettingsFileBytes found;
    try {
      if (files_.KindOf(file) != FileSystem::Kind::kFile) return found;
      FileSystem::Kind entry = files_.KindOfEntry(file);
      if (entry == FileSystem::Kind::kLink) entry = files_.KindOfEntry(files_.ResolveLinks(file));
      if (entry == FileSystem::Kind::kOther) {
        found.state = SettingsFileBytes::kNotRegular;
        return found;
      }
      const int handle = files_.OpenRead(file);
      try {
        char block[4096];
        while (size_t n = files_.Read(handle, block, sizeof block)) found.bytes.append(block, n);
      } catch (const HostError&) {
        files_.Close(handle);
        return SettingsFileBytes{};
      }
      files_.Close(handle);
      found.state = SettingsFileBytes::kText;
      return found;
    } catch (const HostError&) {
      return SettingsFileBytes{};
    }
  });
}
