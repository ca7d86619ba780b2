#include "dos/text_writer.h"

#include <string>
#include <utility>
#include <vector>

#include "host/file_system.h"

namespace {
constexpr size_t kBlock = 1 << 16;

// Keeps the bytes of a block that come from more than one place.
struct Holders {
  std::shared_ptr<const void> lent, last;
  std::string copied;
};
}  // namespace

TextWriter::TextWriter(FileSystem& files, int handle)
    : files_(files), handle_(handle) {}

void TextWriter::WriteBlock(std::string_view last, std::shared_ptr<const void> last_holder) {
  // Cleared first: a failed write must not be retried by the final close.
  std::string copied;
  stream_.TakeOut(copied);
  const std::string_view lent = std::exchange(lent_, {});
  std::shared_ptr<const void> lent_holder = std::move(lent_holder_);
  if (lent.empty() && copied.empty()) {
    files_.WritePieces(handle_, std::span<const std::string_view>(&last, 1), std::move(last_holder));
    return;
  }
  if (lent.empty() && last.empty()) {
    files_.Write(handle_, copied.data(), copied.size());
    return;
  }
  auto holders = std::make_shared<Holders>();
  holders->lent = std::move(lent_holder);
  holders->last = std::move(last_holder);
  holders->copied = std::move(copied);
  const std::string_view pieces[] = {lent, holders->copied, last};
  files_.WritePieces(handle_, pieces, std::move(holders));
}

void TextWriter::Flush() {
  if (Buffered() == 0) return;
  WriteBlock({}, nullptr);
}

void TextWriter::FlushIfFull() {
  if (Buffered() >= kBlock) Flush();
}

void TextWriter::WriteLine(std::string_view text) {
  stream_.WriteLine(text);
  FlushIfFull();
}

void TextWriter::WriteLines(std::string_view lines, std::shared_ptr<const void> holder,
                            const std::function<void(size_t)>& before_block) {
  size_t taken = 0;
  while (taken < lines.size()) {
    std::string_view rest = lines.substr(taken);
    const size_t buffered = Buffered();
    if (buffered + rest.size() >= kBlock) {
      // The block is full after the line that ends at or past kBlock.
      const size_t end = rest.find('\n', kBlock - buffered - 1);
      if (end != std::string_view::npos) rest = rest.substr(0, end + 1);
    }
    taken += rest.size();
    if (buffered + rest.size() >= kBlock) {
      before_block(taken);
      WriteBlock(rest, holder);
    } else if (buffered == 0) {
      // The start of the next block: it waits in the lines themselves.
      lent_ = rest;
      lent_holder_ = holder;
    } else {
      // Lines too few to fill the block they go on: copied, with the lent
      // ones before them, so that no more than one holder's bytes wait.
      if (!lent_.empty()) {
        std::string copied;
        stream_.TakeOut(copied);
        stream_.out.assign(lent_.data(), lent_.size());
        stream_.out += copied;
        lent_ = {};
        lent_holder_.reset();
      }
      stream_.Write(rest);
    }
  }
}

void TextWriter::WriteRaw(const char* data, size_t size) {
  Flush();
  files_.Write(handle_, data, size);
}
