#ifndef ZUNDREL_TOOL_TOOL_RUN_H_
#define ZUNDREL_TOOL_TOOL_RUN_H_

#include <string>
#include <vector>

#include "host/thread_starter.h"

class FileSystem;
class IgnoredFiles;
class Interruptions;
class ProjectSettings;
class StdStreams;

// What tool mode asks of the host: its files and its standard streams,
// the projects' settings for their files and what git ignores in a walk
// (none when null), and for formatting several files or a large one at
// once, its threads and how many cores it may run on. Without
// `start_thread` all is done on the calling thread. The host's requests to
// end the program early (none when null) remove the work files.
struct ToolHost {
  FileSystem& files;
  StdStreams& streams;
  ProjectSettings* settings = nullptr;
  IgnoredFiles* ignored = nullptr;
  ThreadStarter start_thread = nullptr;
  int cores = 1;
  // Ctrl-C and the like: work files to remove, renames to wait for.
  Interruptions* interruptions = nullptr;
};

// Runs a tool-mode command line (the words after the program name, see
// IsToolCommandLine) and returns the exit status: 0 all went well, 1
// --check found a file to reformat or --diff printed one, 2 a path failed
// or the command line is wrong.
int RunTool(ToolHost& host, const std::vector<std::string>& words);

#endif  // ZUNDREL_TOOL_TOOL_RUN_H_
