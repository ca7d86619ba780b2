#ifndef ZUNDREL_TOOL_FILE_JOB_H_
#define ZUNDREL_TOOL_FILE_JOB_H_

#include <cstddef>

#include "host/thread_starter.h"
#include "settings/file_settings.h"
#include "tool/ordered_reports.h"
#include "tool/tool_plan.h"

class FileSystem;
class Interruptions;
class StdStreams;
struct ToolOptions;

// What the job of every path of a run shares: the host, the command line,
// the reports in the order of the paths.
struct JobContext {
  FileSystem& files;
  StdStreams& streams;
  Interruptions* interruptions;  // none when null
  const ToolOptions& options;
  OrderedReports& reports;
  ThreadStarter start_thread;    // for a file formatted alone
  int cores = 1;                 // the program may run on
};

// The one job of formatting a text, for standard input and files alike:
// its settings' messages, its lines read once through the pipeline and
// compared as they are laid out, its nesting messages (held until the
// text is done, and not said when it cannot be formatted, unless too many
// to hold), what --check and --diff say of it, or the formatted text put
// in its place. What it says goes into the report it returns.
//
// Standard input: read whole; in place the text comes out on standard
// output (the text as it was where it cannot be formatted, so that an
// editor gets its text back).
FileReport FormatStandardInput(const JobContext& context, FileSettings& settings);
// A file of the plan (path `index`): opened once and read once, in place
// replaced through a work file only where the text changes. `alone`: no
// other file is formatted at once, so the pipeline's threads serve it.
FileReport FormatPlannedPath(const JobContext& context, size_t index, const PlannedFile& path, bool alone);

#endif  // ZUNDREL_TOOL_FILE_JOB_H_
