#include "driver/line_feed.h"

#include <string_view>

#include "platform/dos.h"
#include "platform/run_error.h"
#include "platform/text_reader.h"

namespace {

// Large enough that handing a batch over costs nothing per line, small
// enough that the batches in flight stay well under a megabyte.
constexpr size_t kBatchText = 32 << 10;
constexpr size_t kBatches = 4;

}  // namespace

LineFeed::LineFeed(Dos& dos, int file_number)
    : dos_(dos), file_number_(file_number), batches_(kBatches) {
  for (Batch& batch : batches_) batch.text.reserve(kBatchText + TextReader::kLongestLine + 1);
  thread_ = std::thread([this] { Fill(); });
}

LineFeed::~LineFeed() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LineFeed::Fill() {
  for (;;) {
    size_t slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || filled_ - taken_ < batches_.size(); });
      if (stopping_) return;
      slot = filled_ % batches_.size();
    }
    Batch& batch = batches_[slot];
    FillBatch(batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++filled_;
    }
    changed_.notify_all();
    if (batch.ends) return;
  }
}

void LineFeed::FillBatch(Batch& batch) {
  batch.text.clear();
  batch.lines.clear();
  batch.ends = false;
  batch.error = nullptr;
  batch.error_at_end_check = false;
  // The previous batch ended on a line that was not the last, so there is
  // a line to read.
  for (;;) {
    try {
      std::string_view line = dos_.ReadLine(file_number_);
      const size_t at = batch.text.size();
      batch.text.append(line);
      batch.lines.push_back(ClassifyLine(std::string_view(batch.text).substr(at)));
    } catch (...) {
      batch.error = std::current_exception();
      batch.ends = true;
      return;
    }
    try {
      if (dos_.AtEndOfFile(file_number_)) {
        batch.ends = true;
        return;
      }
    } catch (...) {
      batch.error = std::current_exception();
      batch.error_at_end_check = true;
      batch.ends = true;
      return;
    }
    if (batch.text.size() >= kBatchText) return;
  }
}

const LineFeed::Batch& LineFeed::Current() {
  if (taken_ == known_filled_) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return filled_ > taken_; });
    known_filled_ = filled_;
  }
  current_ = &batches_[taken_ % batches_.size()];
  return *current_;
}

const ClassifiedLine& LineFeed::NextFromAnotherBatch() {
  const Batch* batch = &Current();
  while (position_ == batch->lines.size()) {
    if (batch->error) std::rethrow_exception(batch->error);
    if (batch->ends) throw RunError{kInputPastEndOfFile};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++taken_;
      current_ = nullptr;
    }
    changed_.notify_all();
    position_ = 0;
    batch = &Current();
  }
  return batch->lines[position_++];
}

bool LineFeed::AtEndOfBatch() {
  const Batch& batch = Current();
  if (position_ < batch.lines.size()) return false;
  if (batch.error) {
    if (batch.error_at_end_check) std::rethrow_exception(batch.error);
    return false;  // the next line could not be read: Next() says so
  }
  return batch.ends;
}
