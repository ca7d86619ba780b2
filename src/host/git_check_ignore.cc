#include "host/git_check_ignore.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

bool MayBeInGitWorkTree(const std::string& folder) {
  if (std::getenv("GIT_DIR") != nullptr) return true;
  const std::string name = folder.empty() ? "." : folder;
  std::error_code error;
  std::filesystem::path at = std::filesystem::absolute(std::u8string(name.begin(), name.end()), error);
  if (error) return true;
  at = at.lexically_normal();
  for (;;) {
    if (std::filesystem::exists(at / ".git", error)) return true;
    if (error) return true;  // cannot be told: git decides
    if (!at.has_relative_path()) return false;
    at = at.parent_path();
  }
}

std::string CheckIgnoreInput(const std::vector<std::string>& names) {
  std::string input;
  for (const std::string& name : names) input += "./" + name + '\0';
  return input;
}

std::vector<bool> IgnoredNames(const std::vector<std::string>& names, const std::string& output) {
  std::set<std::string> said;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\0', start);
    if (end == std::string::npos) end = output.size();
    said.insert(output.substr(start, end - start));
    start = end + 1;
  }
  std::vector<bool> ignored(names.size(), false);
  for (size_t i = 0; i < names.size(); ++i) ignored[i] = said.count("./" + names[i]) > 0;
  return ignored;
}
