#include "tool/tool_scheduler.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

void FormatInPathOrder(std::vector<PlannedFile>& planned, size_t workers, const ThreadStarter& start_thread,
                       const PreparePath& prepare, const FormatPath& format, OrderedReports& reports) {
  if (!start_thread) workers = 1;
  std::atomic<size_t> next{0};
  std::exception_ptr raised;
  std::mutex raised_mutex;
  const auto raise = [&] {
    std::lock_guard<std::mutex> lock(raised_mutex);
    if (!raised) raised = std::current_exception();
    next = planned.size();
  };
  const bool alone = workers == 1;
  std::mutex prepared_mutex;
  std::condition_variable prepared_cv;
  size_t prepared = 0;  // paths prepared
  const auto prepare_all = [&] {
    try {
      // Handed over a few at a time, so that the pool is not woken for
      // each path.
      constexpr size_t kHandOver = 32;
      for (size_t i = 0; i < planned.size(); ++i) {
        prepare(planned[i]);
        if (alone || (i + 1) % kHandOver != 0) continue;
        std::lock_guard<std::mutex> lock(prepared_mutex);
        prepared = i + 1;
        prepared_cv.notify_all();
      }
    } catch (...) {
      raise();
    }
    std::lock_guard<std::mutex> lock(prepared_mutex);
    prepared = planned.size();
    prepared_cv.notify_all();
  };
  const auto work = [&] {
    for (;;) {
      const size_t i = next++;
      if (i >= planned.size() || reports.stopped()) return;
      {
        std::unique_lock<std::mutex> lock(prepared_mutex);
        prepared_cv.wait(lock, [&] { return prepared > i; });
      }
      try {
        // A file named twice is formatted the second time once the first
        // is done, as one at a time would.
        if (planned[i].after != i) reports.WaitDone(planned[i].after);
        reports.Done(i, format(i, planned[i]));
      } catch (...) {
        raise();
        reports.Done(i, FileReport{});
      }
    }
  };
  if (alone) prepare_all();
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) {
    try {
      threads.push_back(start_thread(work));
    } catch (const std::system_error&) {
      break;  // a limit on processes: fewer threads do it
    }
  }
  if (!alone) prepare_all();
  work();
  for (std::thread& thread : threads) thread.join();
  if (raised) std::rethrow_exception(raised);
}
