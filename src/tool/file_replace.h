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
// goes to a new work file of a name of its own in the same folder, born
// with the target's permissions, owner, attributes and ACLs, is flushed to
// disk, and takes the target's place in one step (an exchange of the two
// names where the disk can, after which the file that left is checked to
// be the one read; else a rename over it). With a `backup` path, `old_text`
// is first put there the same way, replacing an older backup. A file
// without write permission, or a read-only backup, is not replaced, even
// where the host would allow it. Just before the renames the target must
// still be the file `read` (same file, size, modification and change
// time), or nothing is replaced. The renames wait for `interruptions`
// (none when null), which remove the work files should the program be
// ended before. On any failure the work files are removed. Throws
// ReplaceFailure, or RunError for a failure of the host.
class Interruptions;
void ReplaceFileText(FileSystem& files, const std::string& target, std::string_view text,
                     const std::string* backup, std::string_view old_text,
                     const FileSystem::Identity& read, Interruptions* interruptions = nullptr);

#endif  // ZUNDREL_TOOL_FILE_REPLACE_H_
