#include "dos/dos_names.h"

#include <vector>

#include "base/ascii_case.h"
#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/file_system.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of a leading "\\?\" (a Windows path that names its file
// exactly, past 260 characters too), with either separator; else 0.
size_t ExactPathPrefixLength(const std::string& name) {
  const bool prefixed = name.size() >= 4 && IsSeparator(name[0]) && IsSeparator(name[1]) &&
                        name[2] == '?' && IsSeparator(name[3]);
  return prefixed ? 4 : 0;
}

// The existing entry of `dir` that spells `name` with other letter case.
// Prefers a directory when `want_directory`.
std::string FindEntry(FileSystem& files, const std::string& dir,
                      const std::string& name, bool want_directory) {
  std::vector<std::string> entries;
  try {
    entries = files.ListDirectory(dir);
  } catch (const RunError&) {
    return "";
  }
  for (const std::string& entry : entries) {
    if (!files.SameNameIgnoringCase(entry, name)) continue;
    if (!want_directory ||
        files.KindOf(JoinPath(dir, entry)) == FileSystem::Kind::kDirectory)
      return entry;
  }
  return "";
}

// The entry of `dir` spelled exactly `name`, else the first one spelling
// it with other letter case; empty when the folder cannot be listed.
std::string FindSpelling(FileSystem& files, const std::string& dir, const std::string& name) {
  std::vector<std::string> entries;
  try {
    entries = files.ListDirectory(dir);
  } catch (const RunError&) {
    return "";
  }
  std::string other;
  for (const std::string& entry : entries) {
    if (entry == name) return entry;
    if (other.empty() && files.SameNameIgnoringCase(entry, name)) other = entry;
  }
  return other;
}

void SplitExtension(const std::string& name, std::string& stem,
                    std::string& extension) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    stem = name;
    extension.clear();
    return;
  }
  stem = name.substr(0, dot);
  extension = name.substr(dot + 1);
}

}  // namespace

bool HasWildcards(const std::string& name) {
  return name.find_first_of("*?", ExactPathPrefixLength(name)) != std::string::npos;
}

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  // Iterative glob with one backtrack point: enough for * and ?.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Spelling SpellingOf(const std::string& host_path) {
  Spelling s;
  s.set = true;
  s.dir = DirectoryOf(host_path);
  SplitExtension(LastComponent(host_path), s.stem, s.extension);
  return s;
}

std::string ResolveDosName(FileSystem& files, const std::string& dos_name,
                           const Spelling& spelling) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : dos_name) {
    if (IsSeparator(c)) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);

  std::string dir;
  size_t first = 0;
  if (ExactPathPrefixLength(dos_name) > 0) {
    dir = "//?/";  // the three parts before the drive are the prefix
    first = 3;
  } else if (!dos_name.empty() && IsSeparator(dos_name[0])) {
    dir = "/";
    first = 1;
  }
  for (size_t i = first; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      dir = JoinPath(dir, part);
      continue;
    }
    std::string exact = JoinPath(dir, part);
    if (files.KindOf(exact) == FileSystem::Kind::kDirectory) {
      dir = exact;
      continue;
    }
    std::string found = FindEntry(files, dir, part, true);
    dir = JoinPath(dir, found.empty() ? part : found);
  }

  const std::string& name = parts.back();
  if (name.empty() || name == "." || name == ".." || HasWildcards(name))
    return JoinPath(dir, name);
  std::string exact = JoinPath(dir, name);
  if (files.KindOf(exact) != FileSystem::Kind::kMissing) {
    // A file system that matches names without regard to case (Windows)
    // finds the file as typed: the name is taken as the folder spells it,
    // so that the files made beside it follow that spelling.
    std::string listed = FindSpelling(files, dir, name);
    return listed.empty() ? exact : JoinPath(dir, listed);
  }
  std::string found = FindEntry(files, dir, name, false);
  if (!found.empty()) return JoinPath(dir, found);
  if (spelling.set && spelling.dir == dir) {
    std::string stem, extension;
    SplitExtension(name, stem, extension);
    if (files.SameNameIgnoringCase(stem, spelling.stem)) {
      std::string respelled = spelling.stem;
      if (!extension.empty() || name.back() == '.')
        respelled += "." + RespellLike(extension, spelling.extension);
      return JoinPath(dir, respelled);
    }
  }
  return exact;
}
