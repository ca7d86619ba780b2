#ifndef ZUNDREL_DOS_TEXT_WRITER_H_
#define ZUNDREL_DOS_TEXT_WRITER_H_

#include <cstddef>
#include <functional>
#include <string_view>

#include "dos/printer_stream.h"

class FileSystem;

// A text file open for writing: a line stream without width, written to
// the file in large blocks.
class TextWriter {
 public:
  TextWriter(FileSystem& files, int handle);

  void WriteLine(std::string_view text);
  // Whole lines, each ending in CR LF, written as WriteLine writes them one
  // by one: a block goes to the file after the same line. Before each
  // block goes, `before_block` is told how many bytes of `lines` it holds.
  void WriteLines(std::string_view lines, const std::function<void(size_t)>& before_block);
  void WriteRaw(const char* data, size_t size);
  // Writes out what is buffered.
  void Flush();

 private:
  void FlushIfFull();

  FileSystem& files_;
  int handle_;
  PrinterStream stream_;
};

#endif  // ZUNDREL_DOS_TEXT_WRITER_H_
