#include "tool/backup_name.h"

#include "base/ascii_case.h"
#include "base/path_pieces.h"

std::string BackupPathOf(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const std::string name = LastComponent(path);
  const size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot != 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string wanted = stem + "." + RespellLike("BAK", has_extension ? name.substr(dot + 1) : "");
  // Always that spelling: where letter case tells names apart, GAME.BAK is
  // GAME.BAS's backup, not game.bas's; where it does not, the name finds
  // the backup already there, however it is spelled.
  return JoinPath(dir, wanted);
}
