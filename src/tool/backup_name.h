#ifndef ZUNDREL_TOOL_BACKUP_NAME_H_
#define ZUNDREL_TOOL_BACKUP_NAME_H_

#include <string>

// The backup of a file, named as the DOS run names it: the name up to its
// last dot, then ".BAK" in the letter case of the file's own extension
// (prog.bas gives prog.bak, PROG.BAS gives PROG.BAK, Prog.Bas gives
// Prog.Bak, a name without one gives NAME.BAK), always in that spelling:
// where letter case tells names apart, GAME.BAK is GAME.BAS's backup and
// never game.bas's.
std::string BackupPathOf(const std::string& path);

#endif  // ZUNDREL_TOOL_BACKUP_NAME_H_
