#ifndef ZUNDREL_DOS_DOS_NAMES_H_
#define ZUNDREL_DOS_DOS_NAMES_H_

#include <string>

class FileSystem;

// How the user's own file is spelled on the host, so that the files the
// program makes beside it (the work file, the backup, the contents file)
// follow it: prog.bas gives prog.bak, never PROG.BAK.
struct Spelling {
  bool set = false;
  std::string dir;
  std::string stem;
  std::string extension;
};

// DOS file names are case-insensitive and use "\" as the separator, and the
// program upper-cases what the user typed. A host name is found by matching
// each component case-insensitively against the existing entries; a name
// that matches nothing keeps the spelling given, or takes that of `spelling`
// when it names a sibling of the user's file. A leading "\\?\" (a Windows
// path past 260 characters) is kept as the root, "//?/".
std::string ResolveDosName(FileSystem& files, const std::string& dos_name,
                           const Spelling& spelling);

// The spelling of an existing host file, for later names beside it.
Spelling SpellingOf(const std::string& host_path);

// "*" or "?" anywhere but in a leading "\\?\".
bool HasWildcards(const std::string& name);
// DOS wildcard match of one name component, ignoring case.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

#endif  // ZUNDREL_DOS_DOS_NAMES_H_
