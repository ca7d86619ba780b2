#ifndef ZUNDREL_TOOL_BACKUP_NAME_H_
#define ZUNDREL_TOOL_BACKUP_NAME_H_

#include <string>

class FileSystem;

// The backup of a file, named as the DOS run names it: the name up to its
// last dot, then ".BAK" in the letter case of the file's own extension
// (prog.bas gives prog.bak, PROG.BAS gives PROG.BAK, Prog.Bas gives
// Prog.Bak, a name without one gives NAME.BAK). A backup already there,
// spelled in any case, is the one used.
std::string BackupPathOf(FileSystem& files, const std::string& path);

#endif  // ZUNDREL_TOOL_BACKUP_NAME_H_
