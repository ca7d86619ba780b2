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

// The existing directory of `dir` that spells `name` with other letter
// case; empty when there is none or the folder cannot be listed. RunError
// 64 when there are several.
std::string FindDirectory(FileSystem& files, const std::string& dir, const std::string& name) {
  std::vector<std::string> entries;
  try {
    entries = files.ListDirectory(dir);
  } catch (const RunError&) {
    return "";
  }
  std::string found;
  for (const std::string& entry : entries) {
    if (!files.SameNameIgnoringCase(entry, name) ||
        files.KindOf(JoinPath(dir, entry)) != FileSystem::Kind::kDirectory)
      continue;
    if (!found.empty()) throw RunError{kBadFileName};
    found = entry;
  }
  return found;
}

std::string StemOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The entry of `dir` that `name` names: the one spelled exactly so, else
// the one whose stem is spelled as given, else the one that matches
// without regard to case; empty when none does or the folder cannot be
// listed. RunError 64 when several are equally good.
std::string FindFile(FileSystem& files, const std::string& dir, const std::string& name) {
  std::vector<std::string> entries;
  try {
    entries = files.ListDirectory(dir);
  } catch (const RunError&) {
    return "";
  }
  std::vector<std::string> stem_as_given, any_case;
  bool exact = false;
  for (const std::string& entry : entries) {
    if (entry == name) exact = true;
    if (!files.SameNameIgnoringCase(entry, name)) continue;
    any_case.push_back(entry);
    if (StemOf(entry) == StemOf(name)) stem_as_given.push_back(entry);
  }
  // Where every call finds names without regard to case, either of two
  // such entries may be the one a call on the name reaches.
  if (files.IgnoresCase() && any_case.size() > 1) throw RunError{kBadFileName};
  if (exact) return name;
  const std::vector<std::string>& best = stem_as_given.empty() ? any_case : stem_as_given;
  if (best.size() > 1) throw RunError{kBadFileName};
  if (best.empty() && files.IgnoresCase()) {
    // A short name is no entry of the listing: its long name is.
    const std::string longer = LastComponent(files.AsTheHostReadsIt(JoinPath(dir, name)));
    for (const std::string& entry : entries)
      if (entry == longer && entry != name) return entry;
  }
  return best.empty() ? "" : best.front();
}

// The folder part of a DOS name, with "/" for every separator.
std::string DosDirectoryOf(const std::string& dos_name) {
  size_t last = dos_name.find_last_of("\\/");
  std::string dir = last == std::string::npos ? "" : dos_name.substr(0, last + 1);
  for (char& c : dir)
    if (IsSeparator(c)) c = '/';
  return dir;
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

Spelling SpellingOf(const std::string& host_path, const std::string& dos_name) {
  Spelling s;
  s.set = true;
  s.dir = DirectoryOf(host_path);
  SplitExtension(LastComponent(host_path), s.stem, s.extension);
  s.dos_dir = DosDirectoryOf(dos_name);
  std::string dos_extension;
  SplitExtension(dos_name.substr(s.dos_dir.size()), s.dos_stem, dos_extension);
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

  const std::string& name = parts.back();
  const bool plain = !name.empty() && name != "." && name != ".." && !HasWildcards(name);
  if (plain && spelling.set && SameIgnoringCase(DosDirectoryOf(dos_name), spelling.dos_dir)) {
    std::string stem, extension;
    SplitExtension(name, stem, extension);
    if (files.SameNameIgnoringCase(stem, spelling.stem) ||
        (!spelling.dos_stem.empty() && files.SameNameIgnoringCase(stem, spelling.dos_stem))) {
      std::string respelled = spelling.stem;
      if (!extension.empty() || name.back() == '.') {
        respelled += '.';
        respelled += RespellLike(extension, spelling.extension);
      }
      return JoinPath(spelling.dir, respelled);
    }
  }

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
    std::string found = FindDirectory(files, dir, part);
    dir = JoinPath(dir, found.empty() ? part : found);
  }

  if (!plain) return JoinPath(dir, name);
  // On a file system that ignores letter case (Windows) the name as given
  // finds the file too; it is taken as the folder spells it, so that the
  // files made beside it follow that spelling.
  std::string found = FindFile(files, dir, name);
  return JoinPath(dir, found.empty() ? name : found);
}
