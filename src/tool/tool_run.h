#ifndef ZUNDREL_TOOL_TOOL_RUN_H_
#define ZUNDREL_TOOL_TOOL_RUN_H_

#include <string>
#include <vector>

class FileSystem;
class IgnoredFiles;
class Interruptions;
class ProjectSettings;
class StdStreams;

// What tool mode asks of the host: its files and its standard streams,
// the projects' settings for their files, what git ignores in a walk and
// the host's requests to end the program early (none when null).
struct ToolHost {
  FileSystem& files;
  StdStreams& streams;
  ProjectSettings* settings = nullptr;
  IgnoredFiles* ignored = nullptr;
  // Ctrl-C and the like: work files to remove, renames to wait for.
  Interruptions* interruptions = nullptr;
};

// Runs a tool-mode command line (the words after the program name, see
// IsToolCommandLine) and returns the exit status: 0 all went well, 1
// --check found a file to reformat or --diff printed one, 2 a path failed
// or the command line is wrong.
int RunTool(ToolHost& host, const std::vector<std::string>& words);

#endif  // ZUNDREL_TOOL_TOOL_RUN_H_
