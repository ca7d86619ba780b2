#ifndef ZUNDREL_DRIVER_LINE_PIPELINE_H_
#define ZUNDREL_DRIVER_LINE_PIPELINE_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "indent/line_reindenter.h"

#include "platform/line_source.h"
#include "platform/thread_starter.h"

// The source's lines for the pass, read on a thread of their own and
// classified on two more, a few batches ahead of the line being laid out:
// what a line is does not depend on the lines before it, only its layout
// does. The pass sees the same lines, and the same errors at the same
// points, as if it read each line itself just before formatting it. Where
// no threads can be started, the pass's own thread does it all, a batch
// at a time.
//
// How the threads share the work. There are kBatches batches, used in
// turn; three counts, each only growing, say where each batch is:
//   taken_ <= claimed_ <= read_ <= taken_ + kBatches
// - read_: batches filled by the reading thread, the only one that touches
//   the source. It fills batch read_ % kBatches once read_ - taken_ <
//   kBatches, i.e. once the pass has given that batch back.
// - claimed_: batches a classifying thread has taken; each batch is
//   classified by exactly one, which then sets its `classified`.
// - taken_: the batch the pass is on. The pass reads a batch only once it
//   is both read and classified; it gives it back (taken_ + 1) when it has
//   handed out every line, and only then may the reader refill it.
// A batch is therefore written by one thread at a time, under the hand-over
// of the mutex, and read by the pass only after that hand-over; the pass's
// own pointer into its batch (current_, position_) needs no lock.
// A batch ends with its last line, or with the error that stopped reading:
// raised by Next() where the line could not be read, or by AtEnd() where
// the look for the end of the file failed. After a batch that ends,
// nothing more is read.
class LinePipeline {
 public:
  LinePipeline(LineSource& source, const ThreadStarter& start_thread);
  // Stops the threads; the file is left open.
  ~LinePipeline();
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;

  // The next line; its views stay valid until the next call. Raises what
  // reading that line raised.
  const ClassifiedLine& Next() {
    if (current_ && position_ < current_->lines.size()) {
      // Other threads wrote the lines ahead, so they are in other caches:
      // each is asked for a few lines before it is needed, its text
      // a few lines later.
#if defined(__GNUC__)
      const size_t size = current_->lines.size();
      if (position_ + 2 * kAhead < size) __builtin_prefetch(&current_->lines[position_ + 2 * kAhead]);
      if (position_ + kAhead < size) __builtin_prefetch(current_->lines[position_ + kAhead].parts.code.data());
#endif
      return current_->lines[position_++];
    }
    return NextFromAnotherBatch();
  }
  // True when no line follows the one handed out last. Raises what the
  // look for the end of the file raised there.
  bool AtEnd() {
    if (current_ && position_ < current_->lines.size()) return false;
    return AtEndOfBatch();
  }

 private:
  // Lines as read, back to back in `text`, which never moves once filled
  // since it is reserved with room for the longest line. Each batch has
  // cache lines of its own, as its neighbours are written by other threads.
  struct alignas(64) Batch {
    std::string text;
    std::vector<std::string_view> raw;    // the lines, as read
    std::vector<ClassifiedLine> lines;    // the same, classified
    bool ends = false;                    // nothing follows the last line
    std::exception_ptr error;             // raised after the lines
    bool error_at_end_check = false;      // by the look for the end, not a read
    bool classified = false;
  };

  static constexpr size_t kAhead = 16;

  void Read();
  void ReadBatch(Batch& batch);
  void Classify();
  static void ClassifyLines(Batch& batch);
  void StopThreads();
  const Batch& Current();
  const ClassifiedLine& NextFromAnotherBatch();
  bool AtEndOfBatch();

  LineSource& source_;
  std::vector<Batch> batches_;
  // Counts of batches, each indexing batches_ modulo its size: read by the
  // reading thread, claimed by a classifying one, taken and finished by
  // the pass.
  alignas(64) size_t read_ = 0;
  size_t claimed_ = 0;
  size_t taken_ = 0;
  bool reading_done_ = false;
  bool stopping_ = false;
  bool without_threads_ = false;
  std::mutex mutex_;
  // One for each kind of thread, so that a change wakes only the one
  // that waits for it.
  std::condition_variable room_;        // the reader: a batch is free
  std::condition_variable work_;        // the classifiers: a batch is read
  std::condition_variable classified_;  // the pass: a batch is classified
  // The pass's own view, so that most lines need no lock; apart from what
  // the other threads read.
  alignas(64) const Batch* current_ = nullptr;  // the batch taken_ is on, once classified
  size_t position_ = 0;             // in that batch
  alignas(64) std::vector<std::thread> threads_;
};

#endif  // ZUNDREL_DRIVER_LINE_PIPELINE_H_
