#ifndef ZUNDREL_TOOL_EXCLUDE_PATTERNS_H_
#define ZUNDREL_TOOL_EXCLUDE_PATTERNS_H_

#include <string>
#include <string_view>
#include <vector>

// Patterns of --exclude, written as in a .gitignore and matched against a
// path relative to the walked folder: a pattern without a "/" (but a last
// one) takes a name at any depth, one with a "/" a path from the walked
// folder ("/" at its start ties it there too); a "/" at its end takes only
// folders; "*" and "?" stop at "/", "**" does not ("**/", "/**/" and "/**"
// as git reads them), "[...]" is a class, "\" takes the next character as
// it is, and a "!" at the start takes back what an earlier pattern took.
// The last pattern that matches decides.
class ExcludePatterns {
 public:
  explicit ExcludePatterns(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}
  const std::vector<std::string>& patterns() const { return patterns_; }
  bool empty() const { return patterns_.empty(); }
  bool Excludes(std::string_view relative_path, bool is_folder) const;

 private:
  std::vector<std::string> patterns_;
};

// One wildcard pattern against a whole text, "*" and "?" stopping at "/".
bool WildcardMatches(std::string_view pattern, std::string_view text);

#endif  // ZUNDREL_TOOL_EXCLUDE_PATTERNS_H_
