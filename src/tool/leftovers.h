#ifndef ZUNDREL_TOOL_LEFTOVERS_H_
#define ZUNDREL_TOOL_LEFTOVERS_H_

#include <string>
#include <vector>

class FileSystem;

// The file a work file name was made for: "a.bas.zundrel-x7k2q9" is a.bas's
// ("dir/a.bas"), every work file of a run on a.bas being named after it.
// Empty for a name that is no work file's.
std::string WorkFileTarget(const std::string& path);

// Removes the work files that earlier runs left for the files `paths` (a
// run ended by SIGKILL or a power cut), each folder looked at once: those
// of ours that no living run holds (the lock of the file a leftover
// was made for is free, and so is the leftover's own), when a plain file
// of one name owned by the user; never any other file.
void RemoveLeftovers(FileSystem& files, const std::vector<std::string>& paths);

#endif  // ZUNDREL_TOOL_LEFTOVERS_H_
