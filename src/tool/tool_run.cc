#include "tool/tool_run.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "host/file_system.h"
#include "host/std_streams.h"
#include "settings/file_settings.h"
#include "tool/file_job.h"
#include "tool/leftovers.h"
#include "tool/ordered_reports.h"
#include "tool/tool_command_line.h"
#include "tool/shell_completions.h"
#include "tool/tool_help.h"
#include "tool/tool_messages.h"
#include "tool/tool_plan.h"
#include "tool/tool_scheduler.h"
#include "tool/walk_filter.h"

namespace {

constexpr int kAllWell = 0;
constexpr int kWouldChange = 1;
constexpr int kFailed = 2;
constexpr int kLayoutFault = 3;  // a layout failed its own check: nothing written

// In place, a walk's files spend most of their time waiting on the disk's
// flushes, not on the processor: the pool then has this many threads a
// core, so that as many flushes are under way at once for the file
// system's journal to commit together.
constexpr size_t kInPlaceThreadsPerCore = 4;

// The paths of the command line as a plan, formatted by a pool of about
// one thread a core (in place kInPlaceThreadsPerCore), or on this thread alone where there is one core, one
// file or no thread to be had. A single file has the pipeline's threads
// for itself instead; in a pool, or one file after another, each file
// keeps to one thread.
// The files the planned paths replace in place: a link's is where it leads.
std::vector<std::string> FilesReplaced(FileSystem& files, const std::vector<PlannedFile>& planned) {
  std::vector<std::string> paths;
  for (const PlannedFile& path : planned) {
    if (!path.formatted()) continue;
    try {
      paths.push_back(files.KindOfEntry(path.path) == FileSystem::Kind::kLink ? files.ResolveLinks(path.path)
                                                                              : path.path);
    } catch (const HostError&) {
      // It fails when formatted, and says why.
    }
  }
  return paths;
}

int Run(ToolHost& host, const ToolOptions& options) {
  FileSettings settings(host.settings, {.indent_width = options.indent_width,
                                        .indent_given = options.indent_given,
                                        .line_ends = options.line_ends,
                                        .line_ends_given = options.line_ends_given,
                                        .keyword_case = options.keyword_case,
                                        .keyword_case_given = options.keyword_case_given});
  const bool standard_input = options.paths.size() == 1 && options.paths[0] == "-";
  // As many reports as paths, known once they are walked.
  std::optional<OrderedReports> reports;
  if (standard_input) {
    reports.emplace(host.streams, 1);
    JobContext context{host.files, host.streams, host.interruptions, options, *reports, host.start_thread,
                       host.cores};
    reports->Done(0, FormatStandardInput(context, settings));
  } else {
    const WalkFilter filter(host.ignored, options.excludes);
    const size_t per_core = options.mode == ToolMode::kInPlace ? kInPlaceThreadsPerCore : 1;
    const size_t most_workers = host.start_thread ? static_cast<size_t>(std::max(host.cores, 1)) * per_core : 1;
    std::vector<PlannedFile> planned = PlanPaths(host.files, options, filter, most_workers > 1);
    // Work files that a run ended by SIGKILL or a power cut left beside
    // the files of this one go first.
    if (options.mode == ToolMode::kInPlace) RemoveLeftovers(host.files, FilesReplaced(host.files, planned));
    const size_t files = static_cast<size_t>(
        std::count_if(planned.begin(), planned.end(), [](const PlannedFile& path) { return path.formatted(); }));
    const size_t workers = std::min(most_workers, std::max<size_t>(files, 1));
    reports.emplace(host.streams, planned.size());
    JobContext context{host.files, host.streams, host.interruptions, options, *reports, host.start_thread,
                       host.cores};
    FormatInPathOrder(
        planned, workers, host.start_thread, [&settings](PlannedFile& path) { ChooseSettings(path, settings); },
        [&context, alone = files <= 1](size_t index, const PlannedFile& path) {
          return FormatPlannedPath(context, index, path, alone);
        },
        *reports);
  }
  // Standard output closed by its reader (`zundrel --diff . | head -1`)
  // is no failure: the run ends quietly, with the status it would have
  // had for what it did.
  const bool closed = reports->output_failure() && reports->output_failure()->kind == HostErrorKind::kClosed;
  if (reports->output_failure() && !closed) {
    host.streams.WriteError(std::string("zundrel: standard output: ") + HostErrorMessage(*reports->output_failure()) +
                            "\n");
    return kFailed;
  }
  const int changed = reports->changed();
  if (options.mode == ToolMode::kCheck && !options.quiet && !closed) {
    const int unchanged = reports->unchanged();
    host.streams.WriteError(std::to_string(changed) + (changed == 1 ? " file" : " files") +
                            " would be reformatted, " + std::to_string(unchanged) + " unchanged\n");
  }
  if (reports->layout_fault()) return kLayoutFault;
  if (reports->failed()) return kFailed;
  if (changed > 0 && options.mode != ToolMode::kInPlace) return kWouldChange;
  return kAllWell;
}

}  // namespace

int RunTool(ToolHost& host, const std::vector<std::string>& words) {
  ToolOptions options;
  try {
    options = ParseToolCommandLine(words);
  } catch (const ToolUsageError& error) {
    host.streams.WriteError("zundrel: " + error.message + "\nTry 'zundrel --help'.\n");
    return kFailed;
  }
  try {
    if (options.help) {
      host.streams.WriteOutput(ToolHelpText());
      return kAllWell;
    }
    if (options.version) {
      host.streams.WriteOutput(ToolVersionText());
      return kAllWell;
    }
    if (const std::optional<std::string> script = CompletionScript(options.completions)) {
      host.streams.WriteOutput(*script);
      return kAllWell;
    }
  } catch (const HostError& error) {
    host.streams.WriteError(std::string("zundrel: standard output: ") + HostErrorMessage(error) + "\n");
    return kFailed;
  }
  return Run(host, options);
}
