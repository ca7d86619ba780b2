#ifndef ZUNDREL_TOOL_TOOL_SCHEDULER_H_
#define ZUNDREL_TOOL_TOOL_SCHEDULER_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "host/thread_starter.h"
#include "tool/ordered_reports.h"
#include "tool/tool_plan.h"

// How the paths of a run's plan are formatted: by a pool of `workers`
// threads (this one among them), each taking the next path, or on this
// thread alone where `workers` is 1 or no thread can be started. Each
// path is first prepared (`prepare`: its settings) on this thread, in the
// order of the paths, while the pool formats the paths already prepared; a
// path waits for the earlier one it names again (PlannedFile::after); what
// each says is printed in the order of the paths by `reports`. Once
// standard output cannot be written no more paths are started. The first
// exception `prepare` or `format` throws stops the handing out and is
// raised again once every thread is back.
using PreparePath = std::function<void(PlannedFile& path)>;
using FormatPath = std::function<FileReport(size_t index, const PlannedFile& path)>;
void FormatInPathOrder(std::vector<PlannedFile>& planned, size_t workers, const ThreadStarter& start_thread,
                       const PreparePath& prepare, const FormatPath& format, OrderedReports& reports);

#endif  // ZUNDREL_TOOL_TOOL_SCHEDULER_H_
