#ifndef ZUNDREL_TOOL_FILE_REPLACE_H_
#define ZUNDREL_TOOL_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "host/file_system.h"

// A replacement that could not be made; the file is as it was.
struct ReplaceFailure {
  std::string message;
};

// Replaces the file `target` (no symbolic link) with `text` so that it is
// at every moment either the old file or the complete new one: the text
// goes to a new work file of a name of its own in the same folder, is
// flushed to disk, takes the permissions of the target, and is renamed
// over it in one step. With a `backup` path, `old_text` is first put there
// the same way, replacing an older backup. A file without write permission,
// or a read-only backup, is not replaced, even where the host would allow
// it. Just before the renames the target must still be the file `read`
// (same file, same size and time), or nothing is replaced. On any failure
// the work files are removed. Throws ReplaceFailure, or RunError for a
// failure of the host.
void ReplaceFileText(FileSystem& files, const std::string& target, std::string_view text,
                     const std::string* backup, std::string_view old_text,
                     const FileSystem::Identity& read);

#endif  // ZUNDREL_TOOL_FILE_REPLACE_H_
