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
  // The folder part of the DOS name it was found by, as given.
  std::string dos_dir;
  // That name's stem, which may be another than the file's own (an 8.3
  // short name, "LONG~GAD" for LongProgramName.bas).
  std::string dos_stem;
};

// DOS file names are case-insensitive and use "\" as the separator. A
// host name is found by matching each component against the existing
// entries: the entry spelled as given wins (for the last component, its
// stem as given and its extension in any case), else the one entry that
// matches without regard to case; several such and none as given is
// RunError 64 rather than a guess. A name that matches nothing keeps the
// spelling given. A sibling of the user's file (`spelling`: the same
// folder and stem) takes that file's spelling, without a look at the
// folder: the backup beside game.bas is game.bak, even where GAME.BAK is
// another file's. A leading "\\?\" (a Windows path past 260 characters)
// is kept as the root, "//?/". Where the host finds names without regard
// to case, a last component that two entries match so is RunError 64 too,
// and one that matches none is looked for as the host reads it (an 8.3
// short name as its long name).
std::string ResolveDosName(FileSystem& files, const std::string& dos_name,
                           const Spelling& spelling);

// The spelling of an existing host file, found by `dos_name`, for later
// names beside it.
Spelling SpellingOf(const std::string& host_path, const std::string& dos_name);

// "*" or "?" anywhere but in a leading "\\?\".
bool HasWildcards(const std::string& name);
// DOS wildcard match of one name component, ignoring case.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

#endif  // ZUNDREL_DOS_DOS_NAMES_H_
