#include "lsp/document_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The least a gap grows to when the text must be moved to a larger
// buffer, and the part of the text it grows to beyond that.
constexpr size_t kLeastGap = size_t{1} << 16;
constexpr size_t kGapPart = 16;

// Items [first, first + old_count) of `items` replaced by `news`: the items
// after them move once, and only when the count changes.
template <typename Item>
void Splice(std::vector<Item>& items, size_t first, size_t old_count, const std::vector<Item>& news) {
  const auto at = static_cast<std::ptrdiff_t>(first);
  if (news.size() > old_count)
    items.insert(items.begin() + at + static_cast<std::ptrdiff_t>(old_count), news.size() - old_count, Item{});
  else if (news.size() < old_count)
    items.erase(items.begin() + at + static_cast<std::ptrdiff_t>(news.size()),
                items.begin() + at + static_cast<std::ptrdiff_t>(old_count));
  std::copy(news.begin(), news.end(), items.begin() + at);
}

}  // namespace

DocumentLines::DocumentLines(std::string text) : buffer_(std::move(text)) {
  size_ = buffer_.size();
  gap_at_ = size_;
  // As many starts as there can be lines, so that they are not moved as
  // they are found.
  starts_.reserve(1 + static_cast<size_t>(std::count(buffer_.begin(), buffer_.end(), '\n') +
                                          std::count(buffer_.begin(), buffer_.end(), '\r')));
  StartsIn(0, size_, true, starts_);
  shift_from_ = starts_.size();
  classes_.reserve(starts_.size());
  end_mark_ = Find('\x1a', 0);
  first_nul_ = Find('\0', 0);
  for (size_t i = 0; i < starts_.size(); ++i) classes_.push_back(ClassOfLine(ClassifiedText(i), i == 0));
}

std::string DocumentLines::Text() const {
  std::string text;
  text.reserve(size_);
  text.append(buffer_, 0, gap_at_);
  text.append(buffer_, gap_at_ + gap_size_, size_ - gap_at_);
  return text;
}

size_t DocumentLines::Find(char c, size_t offset) const {
  const char* const data = buffer_.data();
  if (offset < gap_at_) {
    const void* hit = std::memchr(data + offset, c, gap_at_ - offset);
    if (hit) return static_cast<size_t>(static_cast<const char*>(hit) - data);
    offset = gap_at_;
  }
  if (offset >= size_) return std::string::npos;
  const void* hit = std::memchr(data + offset + gap_size_, c, size_ - offset);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) - gap_size_ : std::string::npos;
}

void DocumentLines::StartsIn(size_t begin, size_t end, bool to_the_end, std::vector<size_t>& out) const {
  out.push_back(begin);
  const char* const data = buffer_.data();
  size_t at = begin;
  while (at < end) {
    // The next CR or LF: memchr for each, as most lines end in LF.
    const void* lf = std::memchr(data + at, '\n', end - at);
    const size_t lf_at = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : end;
    const void* cr = std::memchr(data + at, '\r', lf_at - at);
    size_t stop = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : lf_at;
    if (stop >= end) break;
    size_t next = stop + 1;
    if (data[stop] == '\r' && next < size_ && ByteAt(next) == '\n') ++next;
    if (next == end && !to_the_end) break;  // `end` is a line's start: not ours
    out.push_back(next);
    at = next;
  }
}

size_t DocumentLines::LineEnd(size_t line) const {
  if (line + 1 >= starts_.size()) return size_;
  const size_t begin = LineBegin(line);
  size_t end = LineBegin(line + 1);
  if (end > begin && ByteAt(end - 1) == '\n') --end;
  if (end > begin && ByteAt(end - 1) == '\r') --end;
  return end;
}

std::string_view DocumentLines::Line(size_t line) const { return Bytes(LineBegin(line), LineEnd(line)); }

std::string_view DocumentLines::LineEndOf(size_t line) const {
  const size_t end = LineEnd(line);
  return Bytes(end, line + 1 < starts_.size() ? LineBegin(line + 1) : size_);
}

size_t DocumentLines::LineAt(size_t offset) const {
  // The last line that starts at or before `offset`.
  size_t low = 0, high = starts_.size();
  while (high - low > 1) {
    const size_t middle = low + (high - low) / 2;
    if (LineBegin(middle) <= offset)
      low = middle;
    else
      high = middle;
  }
  return low;
}

size_t DocumentLines::ProgramLineCount() const {
  if (size_ == 0) return 0;
  if (end_mark_ != std::string::npos) {
    const size_t line = LineAt(end_mark_);
    return line + (end_mark_ > LineBegin(line) ? 1 : 0);
  }
  return LineBegin(starts_.size() - 1) == size_ ? starts_.size() - 1 : starts_.size();
}

std::string_view DocumentLines::ProgramLine(size_t line) const {
  std::string_view text = Line(line);
  const size_t begin = LineBegin(line);
  if (end_mark_ != std::string::npos && end_mark_ >= begin && end_mark_ < begin + text.size())
    text = text.substr(0, end_mark_ - begin);
  return text;
}

std::string_view DocumentLines::ClassifiedText(size_t line) const {
  std::string_view text = Line(line);
  return text.substr(0, text.find('\x1a'));
}

size_t DocumentLines::OffsetOf(TextPosition at, PositionEncoding encoding) const {
  if (at.line >= starts_.size()) return size_;
  return LineBegin(at.line) + ByteOffsetAt(Line(at.line), at.character, encoding);
}

void DocumentLines::MoveGapTo(size_t offset) {
  char* const data = buffer_.data();
  if (offset < gap_at_)
    std::memmove(data + offset + gap_size_, data + offset, gap_at_ - offset);
  else if (offset > gap_at_)
    std::memmove(data + gap_at_, data + gap_at_ + gap_size_, offset - gap_at_);
  gap_at_ = offset;
}

void DocumentLines::MakeRoom(size_t bytes) {
  if (gap_size_ >= bytes) return;
  const size_t held = buffer_.size();
  const size_t after = size_ - gap_at_;
  if (buffer_.capacity() < size_ + bytes) {
    std::string grown;
    grown.reserve(size_ + bytes + std::max(kLeastGap, size_ / kGapPart));
    grown.append(buffer_);
    buffer_ = std::move(grown);
  }
  // The room the string has beyond its bytes, written only now, is the
  // gap's; the bytes after the gap move to its end.
  buffer_.resize(buffer_.capacity());
  char* const data = buffer_.data();
  std::memmove(data + buffer_.size() - after, data + held - after, after);
  gap_size_ = buffer_.size() - size_;
}

void DocumentLines::ShiftFrom(size_t line) {
  if (shift_ != 0) {
    for (size_t i = shift_from_; i < line; ++i) starts_[i] += shift_;
    for (size_t i = line; i < shift_from_; ++i) starts_[i] -= shift_;
  }
  shift_from_ = line;
}

size_t DocumentLines::Replace(TextPosition from, TextPosition to, std::string_view replacement,
                              PositionEncoding encoding) {
  size_t begin = OffsetOf(from, encoding);
  size_t end = OffsetOf(to, encoding);
  if (end < begin) std::swap(begin, end);
  // The lines the change touches; one more before them when a CR ends the
  // line before, which an LF put first would join.
  size_t first = LineAt(begin);
  const size_t last = LineAt(end);
  if (first > 0 && ByteAt(LineBegin(first) - 1) == '\r') --first;
  const bool to_the_end = last + 1 == starts_.size();
  const size_t region_begin = LineBegin(first);
  const size_t old_region_end = to_the_end ? size_ : LineBegin(last + 1);

  // The gap to the end of the lines touched, with room for what is added;
  // the rest of the last of them moves up to the gap or into it, and the
  // replacement goes where the text taken out was.
  const size_t removed = end - begin;
  if (replacement.size() > removed) MakeRoom(replacement.size() - removed);
  MoveGapTo(old_region_end);
  char* const data = buffer_.data();
  std::memmove(data + begin + replacement.size(), data + end, old_region_end - end);
  if (!replacement.empty()) std::memcpy(data + begin, replacement.data(), replacement.size());
  const size_t region_end = old_region_end - removed + replacement.size();
  size_ = size_ - removed + replacement.size();
  gap_at_ = region_end;
  gap_size_ = gap_size_ + removed - replacement.size();

  // The first Ctrl-Z and NUL: one before the change stays; else the first
  // in the replacement, else one after the change, moved with the text.
  const auto first_after = [&](size_t found, char c) {
    if (found != std::string::npos && found < begin) return found;
    const size_t in_replacement = replacement.find(c);
    if (in_replacement != std::string::npos) return begin + in_replacement;
    if (found == std::string::npos) return found;
    if (found >= end) return found - removed + replacement.size();
    return Find(c, begin + replacement.size());  // the first was taken out
  };
  end_mark_ = first_after(end_mark_, '\x1a');
  first_nul_ = first_after(first_nul_, '\0');

  std::vector<size_t> starts;
  StartsIn(region_begin, region_end, to_the_end, starts);
  // The lines after the change move with its bytes: their shift, brought
  // to them, grows by what the change adds (modulo 2^64).
  ShiftFrom(last + 1);
  shift_ += replacement.size() - removed;
  Splice(starts_, first, last + 1 - first, starts);
  shift_from_ = first + starts.size();
  std::vector<LineClass> classes;
  classes.reserve(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) classes.push_back(ClassOfLine(ClassifiedText(first + i), first + i == 0));
  Splice(classes_, first, last + 1 - first, classes);
  return first;
}
