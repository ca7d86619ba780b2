#include "lsp/text_edits.h"

#include <algorithm>

#include "base/byte_scan.h"
#include "lsp/json_text.h"

namespace {

// The size of the buffer an answer is written with, and of the blocks of
// new texts, which start smaller and double up to it: a document laid out
// in parts has one set of blocks for each.
constexpr size_t kBlock = 1 << 20;
constexpr size_t kFirstBlock = 1 << 16;

}  // namespace

LineEdits::LineEdits(const DocumentLines& document, PositionEncoding encoding, bool final_line_end)
    : document_(document), encoding_(encoding), final_line_end_(final_line_end) {
  const std::string_view first_end = document.LineEndOf(0);
  line_end_ = first_end.empty() ? std::string_view("\n") : first_end;
}

void LineEdits::Add(size_t line, bool insert, size_t to_units, std::string_view text, bool line_end) {
  // A text starts a new block where it would not fit the last.
  if (blocks_.empty() || blocks_.back().size() + text.size() > blocks_.back().capacity()) {
    const size_t grown = blocks_.empty() ? kFirstBlock : std::min(kBlock, 2 * blocks_.back().capacity());
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(grown, text.size()));
  }
  std::string& block = blocks_.back();
  edits_.push_back({static_cast<uint32_t>(line), static_cast<uint32_t>(to_units), static_cast<uint32_t>(text.size()),
                    static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(block.size()), insert, line_end,
                    false});
  block.append(text);
  json_size_ += BlanksEditSize({line, insert ? to_units : 0}, {line, to_units}, 0, text,
                               line_end ? line_end_ : std::string_view());
}

void LineEdits::Line(size_t line, std::string_view text) {
  const std::string_view old_text = document_.ProgramLine(line);
  // The document's last line, not cut short by a Ctrl-Z, needs a line end.
  const bool needs_end = final_line_end_ && line + 1 == document_.LineCount() &&
                         document_.LineBegin(line) + old_text.size() == document_.Size();
  if (old_text == text && !needs_end) return;
  const size_t units = UnitsIn(old_text, encoding_);
  if (old_text == text) {
    Add(line, true, units, {}, true);
    return;
  }
  size_t kept = 0;  // where the line's text after its blanks and tabs starts
  while (kept < old_text.size() && (old_text[kept] == ' ' || old_text[kept] == '\t')) ++kept;
  const size_t blanks = byte_scan::LeadingBlanks(text.data(), text.size());
  if (text.substr(blanks) == old_text.substr(kept)) {
    edits_.push_back({static_cast<uint32_t>(line), static_cast<uint32_t>(units), static_cast<uint32_t>(blanks), 0,
                      static_cast<uint32_t>(kept), false, needs_end, true});
    json_size_ += BlanksEditSize({line, 0}, {line, units}, blanks, old_text.substr(kept),
                                 needs_end ? line_end_ : std::string_view());
    return;
  }
  Add(line, false, units, text, needs_end);
}

void LineEdits::Prefix(size_t line, size_t units, std::string_view text) { Add(line, false, units, text, false); }

void LineEdits::Append(LineEdits&& later) {
  const auto shift = static_cast<uint32_t>(blocks_.size());
  // Taken from the front as they are put here, so that the edits are not
  // held twice.
  while (!later.edits_.empty()) {
    Edit edit = later.edits_.front();
    later.edits_.pop_front();
    if (!edit.sideways) edit.block += shift;
    edits_.push_back(edit);
  }
  for (std::string& block : later.blocks_) blocks_.push_back(std::move(block));
  json_size_ += later.json_size_;
  later.blocks_.clear();
  later.json_size_ = 0;
}

char* LineEdits::WriteEdit(char* out, const Edit& edit) const {
  const std::string_view line_end = edit.line_end ? line_end_ : std::string_view();
  if (edit.sideways)
    return WriteBlanksEdit(out, {edit.line, 0}, {edit.line, edit.to_units}, edit.text_size,
                           document_.ProgramLine(edit.line).substr(edit.offset), line_end);
  const std::string_view text = std::string_view(blocks_[edit.block]).substr(edit.offset, edit.text_size);
  return WriteBlanksEdit(out, {edit.line, edit.insert ? edit.to_units : 0}, {edit.line, edit.to_units}, 0, text,
                         line_end);
}

size_t LineEdits::MostEditSize(const Edit& edit) const {
  const size_t line_end = edit.line_end ? line_end_.size() : 0;
  if (edit.sideways)
    return MostBlanksEditSize(edit.text_size, document_.ProgramLine(edit.line).size() - edit.offset + line_end);
  return MostBlanksEditSize(0, edit.text_size + line_end);
}

size_t LineEdits::JsonSize() const {
  // [ and ], and a comma between two edits.
  return 2 + json_size_ + (edits_.empty() ? 0 : edits_.size() - 1);
}

void LineEdits::WriteJson(const std::function<void(std::string_view)>& write) const {
  // Written into one buffer, handed on each time it fills.
  std::vector<char> buffer(kBlock);
  size_t used = 0;
  const auto room_for = [&](size_t bytes) {
    if (used + bytes <= buffer.size()) return;
    write(std::string_view(buffer.data(), used));
    used = 0;
    if (bytes > buffer.size()) buffer.resize(bytes);
  };
  buffer[used++] = '[';
  bool first = true;
  for (const Edit& edit : edits_) {
    room_for(1 + MostEditSize(edit) + 1);  // the comma, the edit, the ]
    if (!first) buffer[used++] = ',';
    first = false;
    used = static_cast<size_t>(WriteEdit(buffer.data() + used, edit) - buffer.data());
  }
  room_for(1);
  buffer[used++] = ']';
  write(std::string_view(buffer.data(), used));
}
