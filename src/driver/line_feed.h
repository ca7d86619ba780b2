#ifndef ZUNDREL_DRIVER_LINE_FEED_H_
#define ZUNDREL_DRIVER_LINE_FEED_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "indent/line_reindenter.h"

class Dos;

// The source's lines for the pass, read and classified on a thread of
// their own a few blocks ahead of the line being laid out: what a line is
// does not depend on the lines before it, only its layout does. The pass
// sees the same lines, and the same errors at the same points, as if it
// read each line itself just before formatting it.
class LineFeed {
 public:
  LineFeed(Dos& dos, int file_number);
  // Stops the reading thread; the file is left open.
  ~LineFeed();
  LineFeed(const LineFeed&) = delete;
  LineFeed& operator=(const LineFeed&) = delete;

  // The next line; its views stay valid until the next call. Raises what
  // reading that line raised.
  const ClassifiedLine& Next() {
    if (current_ && position_ < current_->lines.size()) return current_->lines[position_++];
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
  // since it is reserved with room for the longest line.
  struct Batch {
    std::string text;
    std::vector<ClassifiedLine> lines;
    bool ends = false;           // nothing follows the last line
    std::exception_ptr error;    // raised after the lines
    bool error_at_end_check = false;  // by the look for the end, not a read
  };

  void Fill();
  void FillBatch(Batch& batch);
  const Batch& Current();
  const ClassifiedLine& NextFromAnotherBatch();
  bool AtEndOfBatch();

  Dos& dos_;
  const int file_number_;
  std::vector<Batch> batches_;
  // Batches filled by the thread: taken_ counts those the pass has
  // finished, filled_ those ready; both index batches_ modulo its size.
  size_t filled_ = 0;
  size_t taken_ = 0;
  size_t position_ = 0;  // in the batch taken_ is on
  size_t known_filled_ = 0;  // filled_ as the pass saw it last: no lock needed below
  const Batch* current_ = nullptr;  // the batch taken_ is on, once it is filled
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

#endif  // ZUNDREL_DRIVER_LINE_FEED_H_
