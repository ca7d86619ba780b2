#ifndef ZUNDREL_TOOL_ORDERED_REPORTS_H_
#define ZUNDREL_TOOL_ORDERED_REPORTS_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host_error.h"

class StdStreams;

// What formatting one path has to say, held until it may be printed.
struct FileReport {
  // Pieces in order: for standard output (true) or standard error.
  std::vector<std::pair<bool, std::string>> pieces;
  size_t held = 0;  // bytes in `pieces`
  int changed = 0;
  int unchanged = 0;
  bool failed = false;
  bool layout_fault = false;  // the layout failed its own check: a fault of the program

  void Output(std::string text) { Add(true, std::move(text)); }
  void Error(std::string text) { Add(false, std::move(text)); }
  void Fail(const std::string& name, const std::string& message) {
    Error(name + ": " + message + "\n");
    failed = true;
  }
  void Fault(const std::string& name, const std::string& message) {
    Fail(name, message);
    layout_fault = true;
  }

 private:
  void Add(bool out, std::string text) {
    held += text.size();
    pieces.emplace_back(out, std::move(text));
  }
};

// The reports of paths formatted at once on several threads, printed in the
// order of the paths whatever order they finish in, and summed. Once
// standard output cannot be written nothing more is printed, and no more
// paths should be started. Takes calls from any thread.
class OrderedReports {
 public:
  OrderedReports(StdStreams& streams, size_t count) : streams_(streams), done_(count) {}

  // The report of path `index` is complete: printed once every earlier one
  // is, and counted.
  void Done(size_t index, FileReport report);
  // Prints what `report` holds so far, once every earlier report is
  // printed (waiting for that), and empties it; the rest follows at Done.
  void PrintEarly(size_t index, FileReport& report);

  // Waits until path `index` is done.
  void WaitDone(size_t index);

  // Writes `bytes` to standard output at once, for the one report of
  // standard input, which is printed before it is done; a failure is kept
  // as output_failure(), and nothing more is written after it.
  void WriteOutputNow(std::string_view bytes);

  bool stopped();
  // After all are done: the totals, and the failed write to standard output
  // (none when all went out).
  int changed() const { return changed_; }
  int unchanged() const { return unchanged_; }
  bool failed() const { return failed_; }
  bool layout_fault() const { return layout_fault_; }
  const std::optional<HostError>& output_failure() const { return output_failure_; }

 private:
  // Under the mutex, with `index` the next to print.
  void Print(FileReport& report);
  void PrintReady();

  StdStreams& streams_;
  std::mutex mutex_;
  std::condition_variable printed_;
  std::vector<std::pair<bool, FileReport>> done_;  // by index: complete, and the report
  size_t next_ = 0;  // the first not yet printed
  int changed_ = 0;
  int unchanged_ = 0;
  bool failed_ = false;
  bool layout_fault_ = false;
  std::optional<HostError> output_failure_;
};

#endif  // ZUNDREL_TOOL_ORDERED_REPORTS_H_
