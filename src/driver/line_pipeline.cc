#include "driver/line_pipeline.h"

#include <system_error>

#include "platform/run_error.h"
#include "platform/text_reader.h"

namespace {

// Large enough that handing a batch over costs nothing per line, small
// enough that the batches in flight stay well under a megabyte.
constexpr size_t kBatchText = 32 << 10;
constexpr size_t kBatches = 6;
// Classifying a line costs about twice what reading it does.
constexpr int kClassifiers = 2;

}  // namespace

LinePipeline::LinePipeline(LineSource& source, const ThreadStarter& start_thread)
    : source_(source), batches_(kBatches) {
  for (Batch& batch : batches_) batch.text.reserve(kBatchText + TextReader::kLongestLine + 1);
  try {
    threads_.push_back(start_thread([this] { Read(); }));
    for (int i = 0; i < kClassifiers; ++i) threads_.push_back(start_thread([this] { Classify(); }));
  } catch (const std::system_error&) {
    // A limit on processes: what the threads that did start have read or
    // classified is used, the rest is done on the pass's thread.
    StopThreads();
    without_threads_ = true;
  }
}

LinePipeline::~LinePipeline() { StopThreads(); }

void LinePipeline::StopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void LinePipeline::Read() {
  for (;;) {
    size_t slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      room_.wait(lock, [this] { return stopping_ || read_ - taken_ < batches_.size(); });
      if (stopping_) return;
      slot = read_ % batches_.size();
    }
    Batch& batch = batches_[slot];
    ReadBatch(batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++read_;
      reading_done_ = batch.ends;
    }
    if (batch.ends) {
      work_.notify_all();  // every classifier may stop now
      return;
    }
    work_.notify_one();
  }
}

void LinePipeline::ReadBatch(Batch& batch) {
  batch.text.clear();
  batch.raw.clear();
  batch.ends = false;
  batch.error = nullptr;
  batch.error_at_end_check = false;
  batch.classified = false;
  try {
    // The previous batch ended on a line that was not the last, so there
    // is a line to read.
    for (;;) {
      try {
        std::string_view line = source_.NextLine();
        const size_t at = batch.text.size();
        batch.text.append(line);
        batch.raw.push_back(std::string_view(batch.text).substr(at));
      } catch (...) {
        batch.error = std::current_exception();
        batch.ends = true;
        break;
      }
      try {
        if (source_.AtEnd()) {
          batch.ends = true;
          break;
        }
      } catch (...) {
        batch.error = std::current_exception();
        batch.error_at_end_check = true;
        batch.ends = true;
        break;
      }
      if (batch.text.size() >= kBatchText) break;
    }
    // Sized here, so that classifying allocates nothing and cannot fail.
    batch.lines.resize(batch.raw.size());
  } catch (...) {
    batch.raw.clear();
    batch.lines.clear();
    batch.error = std::current_exception();
    batch.error_at_end_check = false;
    batch.ends = true;
  }
}

void LinePipeline::Classify() {
  for (;;) {
    size_t slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || claimed_ < read_ || reading_done_; });
      if (stopping_ || claimed_ == read_) return;  // stopped, or all classified
      slot = claimed_++ % batches_.size();
    }
    Batch& batch = batches_[slot];
    ClassifyLines(batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.classified = true;
    }
    classified_.notify_one();
  }
}

void LinePipeline::ClassifyLines(Batch& batch) {
  for (size_t i = 0; i < batch.raw.size(); ++i) batch.lines[i] = ClassifyLine(batch.raw[i]);
}

const LinePipeline::Batch& LinePipeline::Current() {
  Batch& batch = batches_[taken_ % batches_.size()];
  if (!current_ && without_threads_) {
    if (taken_ == read_) {
      ReadBatch(batch);
      ++read_;
    }
    if (!batch.classified) {
      ClassifyLines(batch);
      batch.classified = true;
    }
    current_ = &batch;
  }
  if (!current_) {
    std::unique_lock<std::mutex> lock(mutex_);
    classified_.wait(lock, [this, &batch] { return taken_ < read_ && batch.classified; });
    current_ = &batch;
  }
  return batch;
}

const ClassifiedLine& LinePipeline::NextFromAnotherBatch() {
  const Batch* batch = &Current();
  while (position_ == batch->lines.size()) {
    if (batch->error) std::rethrow_exception(batch->error);
    if (batch->ends) throw RunError{kInputPastEndOfFile};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++taken_;
      current_ = nullptr;
    }
    room_.notify_one();
    position_ = 0;
    batch = &Current();
  }
  return batch->lines[position_++];
}

bool LinePipeline::AtEndOfBatch() {
  const Batch& batch = Current();
  if (position_ < batch.lines.size()) return false;
  if (batch.error) {
    if (batch.error_at_end_check) std::rethrow_exception(batch.error);
    return false;  // the next line could not be read: Next() says so
  }
  return batch.ends;
}
