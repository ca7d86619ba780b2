#include "lsp/document_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

DocumentLines::DocumentLines(std::string text) : text_(std::move(text)) {
  StartsIn(0, text_.size(), true, starts_);
  classes_.reserve(starts_.size());
  end_mark_ = text_.find('\x1a');
  first_nul_ = text_.find('\0');
  for (size_t i = 0; i < starts_.size(); ++i) classes_.push_back(ClassOfLine(ClassifiedText(i), i == 0));
}

void DocumentLines::StartsIn(size_t begin, size_t end, bool to_the_end, std::vector<size_t>& out) const {
  out.push_back(begin);
  const char* const data = text_.data();
  size_t at = begin;
  while (at < end) {
    // The next CR or LF: memchr for each, as most lines end in LF.
    const void* lf = std::memchr(data + at, '\n', end - at);
    const size_t lf_at = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : end;
    const void* cr = std::memchr(data + at, '\r', lf_at - at);
    size_t stop = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : lf_at;
    if (stop >= end) break;
    size_t next = stop + 1;
    if (data[stop] == '\r' && next < text_.size() && data[next] == '\n') ++next;
    if (next == end && !to_the_end) break;  // `end` is a line's start: not ours
    out.push_back(next);
    at = next;
  }
}

size_t DocumentLines::LineEnd(size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  size_t end = starts_[line + 1];
  if (end > starts_[line] && text_[end - 1] == '\n') --end;
  if (end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

std::string_view DocumentLines::Line(size_t line) const {
  return std::string_view(text_).substr(starts_[line], LineEnd(line) - starts_[line]);
}

std::string_view DocumentLines::LineEndOf(size_t line) const {
  const size_t end = LineEnd(line);
  const size_t next = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
  return std::string_view(text_).substr(end, next - end);
}

size_t DocumentLines::LineAt(size_t offset) const {
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
}

size_t DocumentLines::ProgramLineCount() const {
  if (text_.empty()) return 0;
  if (end_mark_ != std::string::npos) {
    const size_t line = LineAt(end_mark_);
    return line + (end_mark_ > starts_[line] ? 1 : 0);
  }
  return starts_.back() == text_.size() ? starts_.size() - 1 : starts_.size();
}

std::string_view DocumentLines::ProgramLine(size_t line) const {
  std::string_view text = Line(line);
  if (end_mark_ != std::string::npos && end_mark_ >= starts_[line] && end_mark_ < starts_[line] + text.size())
    text = text.substr(0, end_mark_ - starts_[line]);
  return text;
}

std::string_view DocumentLines::ClassifiedText(size_t line) const {
  std::string_view text = Line(line);
  return text.substr(0, text.find('\x1a'));
}

size_t DocumentLines::OffsetOf(TextPosition at, PositionEncoding encoding) const {
  if (at.line >= starts_.size()) return text_.size();
  const std::string_view line = Line(at.line);
  return starts_[at.line] + ByteOffsetAt(line, at.character, encoding);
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
  if (first > 0 && text_[starts_[first] - 1] == '\r') --first;
  const bool to_the_end = last + 1 == starts_.size();
  const size_t region_begin = starts_[first];
  const size_t old_region_end = to_the_end ? text_.size() : starts_[last + 1];

  text_.replace(begin, end - begin, replacement);
  const long delta = static_cast<long>(replacement.size()) - static_cast<long>(end - begin);
  const size_t region_end = to_the_end ? text_.size() : static_cast<size_t>(static_cast<long>(old_region_end) + delta);

  std::vector<size_t> starts;
  StartsIn(region_begin, region_end, to_the_end, starts);
  std::vector<LineClass> classes;
  classes.reserve(starts.size());

  // The first Ctrl-Z and NUL: those before the change stay; else looked
  // for again from where it starts.
  if (end_mark_ == std::string::npos || end_mark_ >= begin) {
    const size_t found = text_.find('\x1a', begin);
    end_mark_ = found;
  }
  if (first_nul_ == std::string::npos || first_nul_ >= begin) first_nul_ = text_.find('\0', begin);

  for (size_t i = last + 1; i < starts_.size(); ++i) starts_[i] = static_cast<size_t>(static_cast<long>(starts_[i]) + delta);
  starts_.erase(starts_.begin() + static_cast<long>(first), starts_.begin() + static_cast<long>(last) + 1);
  starts_.insert(starts_.begin() + static_cast<long>(first), starts.begin(), starts.end());
  for (size_t i = 0; i < starts.size(); ++i) classes.push_back(ClassOfLine(ClassifiedText(first + i), first + i == 0));
  classes_.erase(classes_.begin() + static_cast<long>(first), classes_.begin() + static_cast<long>(last) + 1);
  classes_.insert(classes_.begin() + static_cast<long>(first), classes.begin(), classes.end());
  return first;
}
