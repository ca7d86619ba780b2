#include "dos/text_writer.h"

#include "host/file_system.h"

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

void TextWriter::WriteLine(std::string_view text) {
  stream_.WriteLine(text);
  FlushIfFull();
}

void TextWriter::WriteLines(std::string_view lines,
                            const std::function<void(size_t)>& before_block) {
  size_t taken = 0;
  while (taken < lines.size()) {
    std::string_view rest = lines.substr(taken);
    const size_t buffered = stream_.out.size();
    if (buffered + rest.size() >= kBlock) {
      // The block is full after the line that ends at or past kBlock.
      const size_t end = rest.find('\n', kBlock - buffered - 1);
      if (end != std::string_view::npos) rest = rest.substr(0, end + 1);
    }
    if (buffered == 0 && rest.size() >= kBlock && rest.ends_with("\r\n")) {
      // A whole block within the lines: it goes to the file from them, as
      // the stream would have written the same bytes.
      taken += rest.size();
      before_block(taken);
      files_.Write(handle_, rest.data(), rest.size());
      continue;
    }
    if (rest.ends_with("\r\n"))
      stream_.WriteLine(rest.substr(0, rest.size() - 2));
    else
      stream_.Write(rest);
    taken += rest.size();
    if (stream_.out.size() >= kBlock) {
      before_block(taken);
      Flush();
    }
  }
}

void TextWriter::WriteRaw(const char* data, size_t size) {
  Flush();
  files_.Write(handle_, data, size);
}
