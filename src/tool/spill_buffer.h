#ifndef ZUNDREL_TOOL_SPILL_BUFFER_H_
#define ZUNDREL_TOOL_SPILL_BUFFER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tool/file_replace.h"

class FileSystem;
class Interruptions;

// Bytes held in memory up to a bound, and beyond it in a private scratch
// file of their own (made new in `folder`, never through a link, written
// as they come and never flushed to the disk, read back through the
// handle it was made with and never opened again by its name, removed
// when this goes, and by the interruptions should the program be ended
// before): the memory a text takes stays bounded whatever its size. With
// no folder ("" : the host has none), all of it stays in memory.
class SpillBuffer {
 public:
  static constexpr size_t kInMemory = 1 << 20;

  SpillBuffer(FileSystem& files, std::string folder, Interruptions* interruptions, size_t in_memory = kInMemory)
      : files_(files), folder_(std::move(folder)), interruptions_(interruptions), bound_(in_memory) {}

  // Host failures are thrown as HostError.
  void Append(std::string_view bytes);
  uint64_t size() const { return size_; }
  // Once every byte is appended: hands `sink` the first `count` of them in
  // blocks, in order.
  void ReadBack(uint64_t count, const std::function<void(std::string_view)>& sink);
  // Once every byte is appended: reads them all from the first, as a
  // file is read (up to `size` more into `buffer`, how many; 0 at the
  // end), for as long as the function is kept (the scratch file too stays
  // until then). Host failures are thrown as HostError.
  std::function<size_t(char* buffer, size_t size)> Reading();
  // Lets go of every byte, its file removed (what the host kept of it
  // freed) once no function that Reading gave is kept: for bytes that are
  // not needed after all. Never throws.
  void Discard();

 private:
  FileSystem& files_;
  std::string folder_;
  Interruptions* interruptions_;
  size_t bound_;
  std::string memory_;
  // Shared with the functions Reading gives, which read it after this
  // lets go of it.
  std::shared_ptr<WorkFile> file_;
  uint64_t size_ = 0;
};

#endif  // ZUNDREL_TOOL_SPILL_BUFFER_H_
