#ifndef ZUNDREL_TOOL_TOOL_PLAN_H_
#define ZUNDREL_TOOL_TOOL_PLAN_H_

#include <cstddef>
#include <string>
#include <vector>

#include "settings/file_settings.h"

class FileSystem;
class WalkFilter;
struct ToolOptions;

// One path of a run's plan: a file to format, a path that failed before
// it could be formatted, or a folder without sources to mention.
struct PlannedFile {
  std::string path;
  std::string error;   // a path that failed
  bool note = false;   // a folder without sources: `error` is said, no failure
  // The last path before it that formats the same file in place (its own
  // index where there is none): it waits for that one.
  size_t after = 0;
  // The file's width and line ends, chosen in the order of the paths (by
  // ChooseSettings) so that a problem with a project's settings is
  // reported with the first file it concerns, however the files are shared
  // out.
  FileSettings::Chosen chosen;

  bool formatted() const { return error.empty(); }
};

// What the command line's paths stand for, in order, walked through
// `filter`: each file of a folder, a failed path with its error, a folder
// without sources (unless quiet). In place with --backup, a file that would
// be its own backup (`--backup -- x.bak`) or would share one with another
// file of the run (x.bas and x.txt) fails there, in the order of the paths;
// a file named twice is one file, with one backup. With `parallel` (files
// formatted at once) in place, each file named again, in other words or
// through links, waits for its earlier naming.
std::vector<PlannedFile> PlanPaths(FileSystem& files, const ToolOptions& options, const WalkFilter& filter,
                                   bool parallel);

// The settings of each file to format, in the order of the paths.
void ChooseSettings(PlannedFile& file, FileSettings& settings);

#endif  // ZUNDREL_TOOL_TOOL_PLAN_H_
