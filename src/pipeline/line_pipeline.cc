#include "pipeline/line_pipeline.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/run_error.h"
#include "base/text_reader.h"

namespace {

// Large enough that handing a batch over costs nothing per line (half this
// size made the pass 6% slower on 100 MB: each hand-over may wake a
// sleeping thread), small enough that the batches in flight stay around
// two megabytes. A line counts
// for its text and kLineCost more, so that short lines make short batches.
constexpr size_t kBatchText = 192 << 10;
constexpr size_t kLineCost = 16;
constexpr size_t kBatches = 6;
// Classifying and laying out a line costs about three times what reading
// it does.
constexpr int kWorkers = 3;

}  // namespace

LinePipeline::LinePipeline(LineSource& source, const BatchOptions& options, const ThreadStarter& start_thread)
    : source_(source), options_(options), batches_(kBatches) {
  for (Batch& batch : batches_) batch.text.reset(new char[kBatchText + TextReader::kLongestLine + 1]);
  if (!start_thread) {
    without_threads_ = true;
    return;
  }
  try {
    threads_.push_back(start_thread([this] { Read(); }));
    for (int i = 0; i < kWorkers; ++i) threads_.push_back(start_thread([this] { Work(); }));
  } catch (const std::system_error&) {
    // A limit on processes: what the threads that did start have read,
    // classified or laid out is used, the rest is done on the pass's thread.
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
  leveled_cv_.notify_all();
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
      work_.notify_all();  // every worker may stop now
      return;
    }
    work_.notify_one();
  }
}

void LinePipeline::ReadBatch(Batch& batch) {
  size_t text_size = 0;
  batch.raw.clear();
  batch.line_ends.clear();
  batch.first_line = lines_read_;
  batch.ends = false;
  batch.error = nullptr;
  batch.error_at_end_check = false;
  batch.classified = false;
  batch.shift = LayoutShift{};
  batch.leveled = false;
  batch.laid_out = false;
  try {
    // The previous batch ended on a line that was not the last, so there
    // is a line to read.
    for (;;) {
      try {
        std::string_view line = source_.NextLine();
        char* const at = batch.text.get() + text_size;
        // An empty line may have no data pointer at all, which memcpy must not see.
        if (!line.empty()) std::memcpy(at, line.data(), line.size());
        text_size += line.size();
        batch.raw.push_back(std::string_view(at, line.size()));
        if (options_.source_line_ends) batch.line_ends.push_back(source_.LastLineEnd());
      } catch (...) {
        batch.error = std::current_exception();
        batch.ends = true;
        break;
      }
      bool at_end;
      try {
        at_end = source_.AtEnd();
      } catch (...) {
        batch.error = std::current_exception();
        batch.error_at_end_check = true;
        batch.ends = true;
        break;
      }
      if (at_end) {
        batch.ends = true;
        break;
      }
      if (text_size + kLineCost * batch.raw.size() >= kBatchText) break;
    }
    // Sized here, so that classifying allocates nothing and cannot fail.
    batch.lines.resize(batch.raw.size());
    if (options_.layout.reading == SourceReading::kStructure) batch.shapes.resize(batch.raw.size());
    batch.line_end = source_.FirstLineEnd();
  } catch (...) {
    batch.raw.clear();
    batch.line_ends.clear();
    batch.lines.clear();
    batch.error = std::current_exception();
    batch.error_at_end_check = false;
    batch.ends = true;
  }
  lines_read_ += batch.raw.size();
}

void LinePipeline::Work() {
  for (;;) {
    size_t slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || claimed_ < read_ || reading_done_; });
      if (stopping_ || claimed_ == read_) return;  // stopped, or all claimed
      slot = claimed_++ % batches_.size();
    }
    Batch& batch = batches_[slot];
    ClassifyLines(batch);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      batch.classified = true;
      GiveLevels(&lock);
      leveled_cv_.wait(lock, [this, &batch] { return stopping_ || batch.leveled; });
      if (stopping_) return;
    }
    LayOut(batch, 0, batch.state);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.laid_out = true;
    }
    laid_out_.notify_one();
  }
}

void LinePipeline::ClassifyLines(Batch& batch) const {
  const SourceReading reading = options_.layout.reading;
  for (size_t i = 0; i < batch.raw.size(); ++i) {
    batch.lines[i] = ClassifyLine(batch.raw[i], reading, batch.first_line + i == 0);
    batch.shift.Add(batch.lines[i], options_.layout.regions, options_.layout.keyword_case);
    if (reading == SourceReading::kStructure) batch.shapes[i] = ShapeOf(batch.lines[i].parts.code);
  }
}

void LinePipeline::ReadStructureOf(Batch& batch) {
  batch.faults.clear();
  for (size_t i = 0; i < batch.lines.size(); ++i) {
    ClassifiedLine& line = batch.lines[i];
    const LineLevels levels = structure_.Read(batch.shapes[i], line.parts.code);
    line.stand = line.parts.code.empty() ? levels.before : levels.stand;
  }
  // After the program's last line, the blocks still open; after an error
  // in the look for the end, nothing is known of them.
  if (batch.ends && !batch.error) structure_.End();
  batch.faults.swap(structure_.faults());
  structure_.faults().clear();
  batch.faults_not_listed = structure_.faults_not_listed();
}

void LinePipeline::GiveLevels(std::unique_lock<std::mutex>* lock) {
  if (giving_) return;  // the thread giving levels takes this batch too
  const bool structure = options_.layout.reading == SourceReading::kStructure;
  giving_ = true;
  while (leveled_ < read_) {
    Batch& batch = batches_[leveled_ % batches_.size()];
    if (!batch.classified) break;
    if (structure) {
      // No other thread touches the batch's lines until it is leveled.
      if (lock) lock->unlock();
      ReadStructureOf(batch);
      if (lock) lock->lock();
    }
    batch.state = next_state_;
    batch.leveled = true;
    // A batch after one that failed may be given kHighestLevel, and is
    // never put out.
    next_state_ = batch.shift.After(next_state_);
    ++leveled_;
    if (lock) leveled_cv_.notify_all();
  }
  giving_ = false;
}

void LinePipeline::LayOut(Batch& batch, size_t from, const LayoutState& state) const {
  LastLine last_line = LastLine::kFollowed;
  if (batch.ends && !batch.error) last_line = LastLine::kEndsProgram;
  if (batch.error_at_end_check) last_line = LastLine::kUnchecked;
  LayoutOptions layout = options_.layout;
  if (options_.line_end_of_source) layout.line_end = batch.line_end;
  LayOutBatch(batch.lines, from, state, last_line, layout, options_.row_check, batch.out);
  batch.out.source_lines = batch.raw;
  batch.out.source_line_ends = batch.line_ends;
  batch.out.first_line = batch.first_line;
  // The faults go out once, with the batch's first layout.
  batch.out.faults = from == 0 ? std::span<const StructureFault>(batch.faults) : std::span<const StructureFault>();
  batch.out.faults_not_listed = batch.faults_not_listed;
  if (batch.out.lines_done == batch.lines.size() && !batch.out.error) {
    batch.out.error = batch.error;
    batch.out.last = batch.ends && !batch.error;
  }
}

LinePipeline::Batch& LinePipeline::Current() {
  Batch& batch = batches_[taken_ % batches_.size()];
  if (without_threads_) {
    if (taken_ == read_) {
      ReadBatch(batch);
      ++read_;
    }
    if (!batch.classified) {
      ClassifyLines(batch);
      batch.classified = true;
    }
    GiveLevels(nullptr);
    if (!batch.laid_out) {
      LayOut(batch, 0, batch.state);
      batch.laid_out = true;
    }
    return batch;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  laid_out_.wait(lock, [this, &batch] { return taken_ < read_ && batch.laid_out; });
  return batch;
}

const LaidOutLines& LinePipeline::Next() {
  if (current_) {
    Batch& batch = *current_;
    if (batch.out.error) throw RunError{kInputPastEndOfFile};
    if (batch.out.lines_done < batch.lines.size()) {
      // The rest of a batch whose layout did not fit at once.
      LayOut(batch, batch.out.lines_done, batch.out.run.state);
      return batch.out;
    }
    if (batch.ends) throw RunError{kInputPastEndOfFile};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++taken_;
      current_ = nullptr;
    }
    room_.notify_one();
  }
  current_ = &Current();
  return current_->out;
}
