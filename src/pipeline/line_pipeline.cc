#include "pipeline/line_pipeline.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/byte_scan.h"
#include "base/plain_text.h"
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
// A chunk's text: small enough that its layout (blanks added to short
// lines) fits into the batch's bytes at once.
constexpr size_t kChunkText = 128 << 10;
// A line with its LF, at the longest.
constexpr size_t kLongestCut = TextReader::kLongestLine + 1;
constexpr size_t kBatchRoom =
    std::max(kBatchText + TextReader::kLongestLine + 1, kLongestCut + kChunkText + TextReader::kBlock);
constexpr size_t kBatches = 6;
// Each reads a chunk in turn, then cuts, classifies and lays out its
// lines at the same time as the others: one fewer than the cores, leaving
// one for the pass's thread and the writing thread, and at least two, so
// that reading and cutting overlap; no more than there are batches besides
// the pass's, as each works on one (more only cost memory). Four when not
// told.
int WorkersFor(int cores) { return cores <= 0 ? 4 : std::clamp(cores - 1, 2, static_cast<int>(kBatches) - 1); }

}  // namespace

LinePipeline::LinePipeline(LineSource& source, const BatchOptions& options, const ThreadStarter& start_thread)
    : source_(source), options_(options), batches_(kBatches) {
  for (Batch& batch : batches_) batch.text.reset(new char[kBatchRoom]);
  first_end_ = source_.FirstLineEndMet();
  if (!start_thread) {
    without_threads_ = true;
    return;
  }
  try {
    for (int i = WorkersFor(options_.cores); i > 0; --i) threads_.push_back(start_thread([this] { Work(); }));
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
  leveled_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

// A batch whose reading or cutting threw: no lines, the error, the end.
void LinePipeline::FailBatch(Batch& batch) {
  batch.cut.lines.clear();
  batch.cut.control_free.clear();
  batch.line_ends.clear();
  batch.lines.clear();
  batch.error = std::current_exception();
  batch.ends = true;
}

// Under the read lock, or on the pass's thread alone.
void LinePipeline::Read(Batch& batch) {
  batch.cut.lines.clear();
  batch.cut.control_free.clear();
  batch.line_ends.clear();
  batch.chunk = 0;
  batch.ends = false;
  batch.error = nullptr;
  batch.error_at_end_check = false;
  batch.classified = false;
  batch.shift = LayoutShift{};
  batch.leveled = false;
  batch.laid_out = false;
  // Only the thread that reads changes read_.
  batch.starts_file = read_ == 0;
  if (ReadChunk(batch)) {
    batch.line_end = first_end_.empty() ? "\r\n" : first_end_;
    return;
  }
  ReadBatch(batch);
  first_end_ = source_.FirstLineEndMet();
}

bool LinePipeline::ReadChunk(Batch& batch) {
  const size_t left_over = left_over_size_;
  left_over_size_ = 0;
  if (left_over > kLongestCut) {
    // A line too long for a chunk, or lone CRs: the source cuts these.
    source_.GiveBack(std::string_view(left_over_, left_over), first_end_, false, nullptr);
    return false;
  }
  char* const text = batch.text.get();
  // What the chunk before left over lies in its batch, which is not read
  // again before this one is.
  if (left_over) std::memcpy(text, left_over_, left_over);
  size_t size = left_over;
  bool ends = false;
  std::exception_ptr failed;
  try {
    while (size - left_over < kChunkText) {
      const size_t n = source_.TakeBytes(text + size, TextReader::kBlock);
      if (n == 0) {
        ends = true;
        break;
      }
      size += n;
    }
  } catch (...) {
    failed = std::current_exception();
  }
  size_t cut = 0;
  // A NUL is dropped, and a Ctrl-Z ends the text: both are left to the
  // source (the bytes left over were looked at with the chunk before).
  const char* const fresh = text + left_over;
  const size_t fresh_size = size - left_over;
  if (!failed && !std::memchr(fresh, '\0', fresh_size) && !std::memchr(fresh, '\x1a', fresh_size)) {
    if (ends) {
      cut = size;
    } else {
      size_t last = size;  // just after the last LF
      while (last > 0 && text[last - 1] != '\n') --last;
      // The text read ends with a line end: that line waits for the next
      // chunk, which tells whether anything follows it.
      if (last == size && last > 0) {
        --last;
        while (last > 0 && text[last - 1] != '\n') --last;
      }
      cut = last;
    }
  }
  if (cut == 0) {
    // The source cuts these bytes by the text-line format.
    source_.GiveBack(std::string_view(text, size), first_end_, ends, failed);
    return false;
  }
  if (first_end_.empty()) {
    // As the file has it: a CR that no LF follows is a line end too.
    const size_t at = byte_scan::FindAnyOf(text, cut, '\r', '\n', '\n');
    const std::string_view ends = "\r\n";
    if (at < cut) first_end_ = text[at] == '\n' ? ends.substr(1) : at + 1 < cut && text[at + 1] == '\n' ? ends : ends.substr(0, 1);
  }
  batch.chunk = cut;
  batch.ends = ends;
  left_over_ = text + cut;
  left_over_size_ = size - cut;
  return true;
}

// The lines a chunk holds, cut by the plain rule or, where it does not
// hold, by the text-line format (a lone CR, a line too long).
void LinePipeline::CutChunk(Batch& batch) const {
  char* const text = batch.text.get();
  try {
    if (!plain_text::CutLines(std::string_view(text, batch.chunk), TextReader::kLongestLine, batch.cut)) {
      batch.cut.lines.clear();
      batch.cut.control_free.clear();
      // The chunk ends at an LF, or with the file: where its lines end
      // whatever follows. The reader holds a copy, so the lines can be put
      // back into the batch's text.
      TextReader reader(std::string_view(text, batch.chunk));
      size_t at = 0;
      try {
        while (reader.Taken() < batch.chunk) {
          const std::string_view line = reader.NextLine();
          if (!line.empty()) std::memmove(text + at, line.data(), line.size());
          batch.cut.lines.push_back(std::string_view(text + at, line.size()));
          batch.cut.control_free.push_back(0);
          at += line.size();
          if (options_.source_line_ends) batch.line_ends.push_back(reader.LastLineEnd());
        }
      } catch (...) {
        batch.error = std::current_exception();
        batch.ends = true;
      }
    } else if (options_.source_line_ends) {
      // Each line's end is what lies between it and the next.
      const std::span<const std::string_view> lines = batch.cut.lines;
      for (size_t i = 0; i < lines.size(); ++i) {
        const char* const end = lines[i].data() + lines[i].size();
        const char* const next = i + 1 < lines.size() ? lines[i + 1].data() : text + batch.chunk;
        const size_t length = static_cast<size_t>(next - end);
        batch.line_ends.push_back(std::string_view("\r\n").substr(length == 1 ? 1 : 0, length));
      }
    }
    batch.lines.resize(batch.cut.lines.size());
    if (options_.layout.reading == SourceReading::kStructure) batch.shapes.resize(batch.cut.lines.size());
  } catch (...) {
    FailBatch(batch);
  }
}

void LinePipeline::ReadBatch(Batch& batch) {
  size_t text_size = 0;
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
        batch.cut.lines.push_back(std::string_view(at, line.size()));
        batch.cut.control_free.push_back(0);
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
      if (text_size + kLineCost * batch.cut.lines.size() >= kBatchText) break;
    }
    // Sized here, so that classifying allocates nothing and cannot fail.
    batch.lines.resize(batch.cut.lines.size());
    if (options_.layout.reading == SourceReading::kStructure) batch.shapes.resize(batch.cut.lines.size());
    batch.line_end = source_.FirstLineEnd();
  } catch (...) {
    FailBatch(batch);
    batch.error_at_end_check = false;
  }
}

void LinePipeline::Work() {
  for (;;) {
    Batch* batch;
    {
      // The batches are read one after another, in order.
      std::lock_guard<std::mutex> read_lock(read_mutex_);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return stopping_ || reading_done_ || read_ - taken_ < batches_.size(); });
        if (stopping_ || reading_done_) return;
        batch = &batches_[read_ % batches_.size()];
      }
      Read(*batch);
      std::lock_guard<std::mutex> lock(mutex_);
      ++read_;
      reading_done_ = batch->ends;
    }
    if (batch->chunk) CutChunk(*batch);
    ClassifyLines(*batch);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      batch->classified = true;
      GiveLevels(&lock);
      leveled_cv_.wait(lock, [this, batch] { return stopping_ || batch->leveled; });
      if (stopping_) return;
    }
    LayOut(*batch, 0, batch->state);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch->laid_out = true;
    }
    laid_out_.notify_one();
  }
}

void LinePipeline::ClassifyLines(Batch& batch) const {
  const SourceReading reading = options_.layout.reading;
  const std::span<const std::string_view> lines = batch.cut.lines;
  // Every member of each line is written: the lines were sized when read.
  ::ClassifyLines(lines, reading, batch.starts_file, batch.lines.data());
  batch.shift.AddLines(batch.lines, options_.layout.regions);
  if (reading == SourceReading::kStructure)
    for (size_t i = 0; i < lines.size(); ++i) batch.shapes[i] = ShapeOf(batch.lines[i].parts.code);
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
    batch.first_line = next_line_;
    next_line_ += batch.cut.lines.size();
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
  LayOutBatch(batch.lines, from, state, last_line, layout, batch.out);
  batch.out.source_lines = batch.cut.lines;
  batch.out.control_free = batch.cut.control_free;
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
      Read(batch);
      ++read_;
    }
    if (!batch.classified) {
      if (batch.chunk) CutChunk(batch);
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

std::unique_ptr<char[]> LinePipeline::TradeBytes(std::unique_ptr<char[]> fresh) {
  // Only the pass touches its batch's layout until it gives it back.
  current_->out.data.swap(fresh);
  return fresh;
}
