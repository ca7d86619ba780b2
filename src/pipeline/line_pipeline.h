#ifndef ZUNDREL_PIPELINE_LINE_PIPELINE_H_
#define ZUNDREL_PIPELINE_LINE_PIPELINE_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/line_source.h"
#include "base/plain_text.h"
#include "host/thread_starter.h"
#include "indent/layout_state.h"
#include "indent/line_reindenter.h"
#include "pipeline/laid_out_lines.h"
#include "structure/program_structure.h"

// The source's lines for a front door (the DOS run's pass, tool mode),
// laid out in batches a few ahead of the one being put out, on working
// threads. What a line is does not depend on the lines before it; its
// layout depends only on the level they leave, and that is a running sum,
// cheap to carry from batch to batch in order. The pass gets the same
// lines, markers and errors, at the same points, as if it read and laid
// out each line itself just before putting it out. Where no threads can
// be started, or none are given (a front door that runs many pipelines at
// once), the pass's own thread does it all, a batch at a time. The layout
// is the engine's (indent/line_layout.h) with the front door's options.
// Memory stays the same for any size of source: kBatches batches of about
// 128 KB of text and their layout.
//
// How a batch is read. A working thread takes the next stretch of the
// file (a chunk: the reads the source would make, to about 128 KB, after
// the part of the last line that the chunk before left over), under the
// read lock, in order, and looks it over in one pass (base/plain_text.h).
// Where the plain rule holds it keeps only the bytes up to the last line
// end but one (the part after goes to the next chunk, so that every line
// it keeps is known to be followed by more text) and cuts the lines
// itself once the lock is given up, on its own thread; the bytes of a
// chunk are read straight into the batch and never copied. A chunk the
// plain rule cannot cut (a NUL, a Ctrl-Z, a lone CR, a very long line, a
// read that failed, the end of the file right after a line end) is given
// back to the source, which reads that batch line by line, as the text-line
// format has it; the next chunk starts where that batch ended.
//
// How the threads share the work. There are kBatches batches, used in
// turn; four counts, each only growing, say where each batch is:
//   taken_ <= leveled_ <= read_ <= taken_ + kBatches
// - read_: batches read. The working thread that holds the read lock
//   reads batch read_ % kBatches once read_ - taken_ < kBatches, i.e. once
//   the pass has given that batch back, and then classifies and lays out
//   that batch itself: it cuts its lines (a chunk), classifies them and
//   sums what they do to the level (`shift`, `classified`), then waits for
//   its starting level, then lays out its lines (`laid_out`).
// - leveled_: batches whose starting level is known. Whoever marks a batch
//   classified gives levels, in order, to every classified batch from
//   leveled_ on: `next_state_` is what the batches before leave (the level,
//   and whether a region kept as written is open), `next_line_` how many
//   lines they hold.
// - taken_: the batch the pass is on. The pass reads a batch only once it
//   is laid out; it gives it back (taken_ + 1) when it has put out every
//   line, and only then may it be read again.
// A batch is therefore written by one thread at a time, under the hand-over
// of the mutex, and read by the pass only after that hand-over; the pass's
// pointer to its batch (current_) needs no lock. What a chunk leaves over
// for the next lies in its batch, which is not read again before the next.
// A batch ends with its last line, or with the error that stopped reading:
// the line could not be read, or the look for the end of the file failed
// (then the last line's nesting is not checked). After a batch that ends,
// nothing more is read. Lines whose layout does not fit into the batch's
// bytes (deep nesting) are laid out by the pass when it gets there.
//
// Read for the structure (layout.reading kStructure), the lines are also
// given their place by the program's structure, which takes the lines in
// order: whoever gives a batch its level first reads its lines into the
// structure (each line's steps were read ahead with its class), outside
// the mutex, while `giving_` keeps every other thread from doing so; a
// batch classified meanwhile waits, and the same thread gives it its level
// after. The structure's faults go out with the batch that finds them.
class LinePipeline {
 public:
  // Without `start_thread` (empty), on the caller's thread alone.
  LinePipeline(LineSource& source, const BatchOptions& options, const ThreadStarter& start_thread);
  // Stops the threads; the file is left open.
  ~LinePipeline();
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;

  // The next lines, laid out; valid until the next call. After lines that
  // are `last` or carry an `error`, there is no next.
  const LaidOutLines& Next();
  // The buffer of the bytes Next gave last, for the caller to keep; `fresh`
  // (LaidOutLines::kRoom bytes) takes its place, for all that is laid out
  // from then on. The lines' views (bytes(), run.rows) still point into
  // the buffer given; `data` is `fresh`.
  std::unique_ptr<char[]> TradeBytes(std::unique_ptr<char[]> fresh);

 private:
  // Lines as read, back to back in `text`, which has room for the
  // longest line after the batch's text. Each batch has cache lines of its
  // own, as its neighbours are written by other threads.
  struct alignas(64) Batch {
    std::unique_ptr<char[]> text;
    size_t chunk = 0;                     // bytes of `text` to cut into lines; 0: read line by line
    plain_text::Lines cut;                // the lines, as read, and which have no byte below 32
    std::vector<ClassifiedLine> lines;    // the same, classified
    std::vector<LineShape> shapes;        // their block statements, read for the structure
    std::vector<StructureFault> faults;   // what the structure found in them
    size_t faults_not_listed = 0;         // of the program, after its last line
    std::vector<std::string_view> line_ends;  // each line's own
    size_t first_line = 0;                // lines read before the batch (given with the level)
    bool starts_file = false;             // the source's first batch
    std::string_view line_end;            // the source's first, as far as read
    bool ends = false;                    // nothing follows the last line
    std::exception_ptr error;             // raised after the lines
    bool error_at_end_check = false;      // by the look for the end, not a read
    bool classified = false;
    LayoutShift shift;                    // what the lines do to the layout's state
    bool leveled = false;
    LayoutState state;                    // before the first line
    bool laid_out = false;
    LaidOutLines out;
  };

  static void FailBatch(Batch& batch);
  void Read(Batch& batch);
  bool ReadChunk(Batch& batch);
  void ReadBatch(Batch& batch);
  void Work();
  void CutChunk(Batch& batch) const;
  void ClassifyLines(Batch& batch) const;
  // With `lock` held, or on the pass's thread alone (no lock).
  void GiveLevels(std::unique_lock<std::mutex>* lock);
  void ReadStructureOf(Batch& batch);
  void LayOut(Batch& batch, size_t from, const LayoutState& state) const;
  void StopThreads();
  Batch& Current();

  LineSource& source_;
  const BatchOptions options_;
  std::vector<Batch> batches_;
  // Under the read lock: what the last chunk left over (in its batch), the
  // first line end met ("" for none yet).
  std::mutex read_mutex_;
  const char* left_over_ = nullptr;
  size_t left_over_size_ = 0;
  std::string_view first_end_;
  // Counts of batches, each indexing batches_ modulo its size: read by a
  // working thread, given their level, taken and finished by the pass.
  alignas(64) size_t read_ = 0;
  size_t leveled_ = 0;
  size_t taken_ = 0;
  LayoutState next_state_;
  size_t next_line_ = 0;
  bool giving_ = false;      // a thread is giving levels outside the mutex
  StructureReader structure_;  // only by the thread giving levels
  bool reading_done_ = false;
  bool stopping_ = false;
  bool without_threads_ = false;
  std::mutex mutex_;
  // One for each kind of wait, so that a change wakes only the threads
  // that wait for it.
  std::condition_variable room_;       // the reading worker: a batch is free
  std::condition_variable leveled_cv_; // the workers: a batch has its level
  std::condition_variable laid_out_;   // the pass: a batch is laid out
  // The pass's own: apart from what the other threads touch.
  alignas(64) Batch* current_ = nullptr;  // the batch taken_ is on, once laid out
  alignas(64) std::vector<std::thread> threads_;
};

#endif  // ZUNDREL_PIPELINE_LINE_PIPELINE_H_
