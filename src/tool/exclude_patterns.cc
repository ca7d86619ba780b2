#include "tool/exclude_patterns.h"

namespace {

// The end of the class that opens at `open`; npos when there is none.
size_t ClassEnd(std::string_view p, size_t open) {
  size_t i = open + 1;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) ++i;
  if (i < p.size() && p[i] == ']') ++i;  // a "]" first is one of the class
  for (; i < p.size(); ++i) {
    if (p[i] == '\\' && i + 1 < p.size()) {
      ++i;
      continue;
    }
    if (p[i] == ']') return i;
  }
  return std::string_view::npos;
}

bool InClass(std::string_view cls, char c) {
  bool negated = false;
  size_t i = 0;
  if (!cls.empty() && (cls[0] == '!' || cls[0] == '^')) {
    negated = true;
    i = 1;
  }
  bool found = false;
  while (i < cls.size()) {
    char low = cls[i];
    if (low == '\\' && i + 1 < cls.size()) low = cls[++i];
    char high = low;
    if (i + 2 < cls.size() && cls[i + 1] == '-') {
      high = cls[i + 2];
      if (high == '\\' && i + 3 < cls.size()) high = cls[++i + 2];
      i += 2;
    }
    if (c >= low && c <= high) found = true;
    ++i;
  }
  return found != negated;
}

}  // namespace

bool WildcardMatches(std::string_view p, std::string_view t) {
  while (!p.empty()) {
    if (p.starts_with("**") && (p.size() == 2 || p[2] == '/')) {
      if (p.size() == 2) return true;  // everything below
      // "**/": no folder or any number of them.
      const std::string_view rest = p.substr(3);
      if (WildcardMatches(rest, t)) return true;
      for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '/' && WildcardMatches(rest, t.substr(i + 1))) return true;
      return false;
    }
    const char c = p[0];
    if (c == '*') {
      while (p.size() > 1 && p[1] == '*') p.remove_prefix(1);
      const std::string_view rest = p.substr(1);
      for (size_t i = 0;; ++i) {
        if (WildcardMatches(rest, t.substr(i))) return true;
        if (i == t.size() || t[i] == '/') return false;
      }
    }
    if (t.empty()) return false;
    if (c == '?') {
      if (t[0] == '/') return false;
      p.remove_prefix(1);
    } else if (c == '[' && ClassEnd(p, 0) != std::string_view::npos) {
      const size_t end = ClassEnd(p, 0);
      if (t[0] == '/' || !InClass(p.substr(1, end - 1), t[0])) return false;
      p.remove_prefix(end + 1);
    } else {
      char literal = c;
      if (c == '\\' && p.size() > 1) {
        literal = p[1];
        p.remove_prefix(1);
      }
      if (t[0] != literal) return false;
      p.remove_prefix(1);
    }
    t.remove_prefix(1);
  }
  return t.empty();
}

bool ExcludePatterns::Excludes(std::string_view relative_path, bool is_folder) const {
  const size_t slash = relative_path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? relative_path : relative_path.substr(slash + 1);
  bool excluded = false;
  for (const std::string& pattern : patterns_) {
    std::string_view p = pattern;
    bool negated = false;
    if (p.starts_with('!')) {
      negated = true;
      p.remove_prefix(1);
    }
    if (p.ends_with('/')) {
      if (!is_folder) continue;
      while (p.ends_with('/')) p.remove_suffix(1);
    }
    if (p.empty()) continue;
    const bool anchored = p.find('/') != std::string_view::npos;
    if (p.starts_with('/')) p.remove_prefix(1);
    if (WildcardMatches(p, anchored ? relative_path : name)) excluded = !negated;
  }
  return excluded;
}
