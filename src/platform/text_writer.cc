#include "platform/text_writer.h"

#include "platform/file_system.h"

namespace {
constexpr size_t kBlock = 1 << 16;
}

TextWriter::TextWriter(FileSystem& files, int handle)
    : files_(files), handle_(handle) {
  stream_.out.reserve(2 * kBlock);
}

void TextWriter::Flush() {
  if (stream_.out.empty()) return;
  // Cleared first: a failed write must not be retried by the final close.
  std::string pending;
  stream_.TakeOut(pending);
  files_.Write(handle_, pending.data(), pending.size());
  pending.clear();
  stream_.out.swap(pending);
}

void TextWriter::FlushIfFull() {
  if (stream_.out.size() >= kBlock) Flush();
}

void TextWriter::Write(std::string_view text) {
  stream_.Write(text);
  FlushIfFull();
}

void TextWriter::WriteLine(std::string_view text) {
  stream_.WriteLine(text);
  FlushIfFull();
}

void TextWriter::WriteRaw(const char* data, size_t size) {
  Flush();
  files_.Write(handle_, data, size);
}
