#include "tool/ordered_reports.h"

#include "host/std_streams.h"

void OrderedReports::Print(FileReport& report) {
  for (auto& [out, text] : report.pieces) {
    if (output_failure_) break;
    if (!out) {
      streams_.WriteError(text);
      continue;
    }
    try {
      streams_.WriteOutput(text);
    } catch (const HostError& error) {
      output_failure_ = error;
    }
  }
  report.pieces.clear();
  report.held = 0;
}

void OrderedReports::PrintReady() {
  bool printed = false;
  while (next_ < done_.size() && done_[next_].first) {
    FileReport& report = done_[next_].second;
    Print(report);
    changed_ += report.changed;
    unchanged_ += report.unchanged;
    failed_ = failed_ || report.failed;
    layout_fault_ = layout_fault_ || report.layout_fault;
    report = FileReport{};
    ++next_;
    printed = true;
  }
  if (printed) printed_.notify_all();
}

void OrderedReports::Done(size_t index, FileReport report) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_[index] = {true, std::move(report)};
    PrintReady();
  }
  printed_.notify_all();
}

void OrderedReports::WaitDone(size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  printed_.wait(lock, [&] { return done_[index].first; });
}

void OrderedReports::PrintEarly(size_t index, FileReport& report) {
  std::unique_lock<std::mutex> lock(mutex_);
  printed_.wait(lock, [&] { return next_ == index; });
  Print(report);
}

void OrderedReports::WriteOutputNow(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (output_failure_ || bytes.empty()) return;
  try {
    streams_.WriteOutput(bytes);
  } catch (const HostError& error) {
    output_failure_ = error;
  }
}

bool OrderedReports::stopped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_failure_.has_value();
}
