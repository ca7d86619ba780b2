#ifndef ZUNDREL_DOS_TEXT_WRITER_H_
#define ZUNDREL_DOS_TEXT_WRITER_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "dos/printer_stream.h"

class FileSystem;

// A text file open for writing: a line stream without width, written to
// the file in large blocks. A block is what has been written since the
// last one, up to and including the line that takes it to 64 KB or past.
class TextWriter {
 public:
  TextWriter(FileSystem& files, int handle);

  void WriteLine(std::string_view text);
  // Whole lines, each ending in CR LF, written as WriteLine writes them one
  // by one: a block goes to the file after the same line. Their bytes are
  // lent with `holder`, which keeps them as they are for as long as it is
  // held: a block goes to the file from them, uncopied (the part of a
  // block before them too, where it was lent the same way), and the lines
  // after the last block wait in them for the next. Lines that do not
  // fill the block they go on are copied instead, so that what waits is
  // at most one holder's. Before each block goes, `before_block` is told
  // how many bytes of `lines` it holds.
  void WriteLines(std::string_view lines, std::shared_ptr<const void> holder,
                  const std::function<void(size_t)>& before_block);
  void WriteRaw(const char* data, size_t size);
  // Writes out what is buffered.
  void Flush();

 private:
  size_t Buffered() const { return lent_.size() + stream_.out.size(); }
  void FlushIfFull();
  // What waits, then `last` (lent with `last_holder`), as one block.
  void WriteBlock(std::string_view last, std::shared_ptr<const void> last_holder);

  FileSystem& files_;
  int handle_;
  // The bytes that wait for the next block: lent ones first (from
  // WriteLines), then the stream's.
  std::string_view lent_;
  std::shared_ptr<const void> lent_holder_;
  PrinterStream stream_;
};

#endif  // ZUNDREL_DOS_TEXT_WRITER_H_
