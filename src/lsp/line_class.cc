#include "lsp/line_class.h"

#include <algorithm>

#include "lsp/editor_text.h"

namespace {

bool AllAscii(std::string_view line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

uint16_t OffsetIn(std::string_view whole, std::string_view part) {
  return part.empty() ? 0 : static_cast<uint16_t>(part.data() - whole.data());
}

// The engine's bytes of a line that begins with a byte-order mark: the
// mark's own bytes, then the rest's.
std::string MarkedEngineBytes(std::string_view line) {
  return std::string(kByteOrderMark) + EngineBytesOf(line.substr(kByteOrderMark.size()));
}

}  // namespace

LineClass ClassOfLine(std::string_view line, bool first_line) {
  LineClass result;
  result.ascii = AllAscii(line);
  result.bom = first_line && line.starts_with(kByteOrderMark);
  std::string converted;
  const std::string_view bytes = result.ascii ? line
                                 : result.bom ? std::string_view(converted = MarkedEngineBytes(line))
                                              : std::string_view(converted = EngineBytesOf(line));
  if (bytes.size() > LineReindenter::kLongestLine) {
    result.too_long = true;
    return result;
  }
  const ClassifiedLine classified = ClassifyLine(bytes, SourceReading::kStructure, result.bom);
  result.code_begin = OffsetIn(bytes, classified.parts.code);
  result.code_size = static_cast<uint16_t>(classified.parts.code.size());
  result.comment_begin = OffsetIn(bytes, classified.parts.comment);
  result.comment_size = static_cast<uint16_t>(classified.parts.comment.size());
  result.first_word_size = static_cast<uint16_t>(classified.parts.first_word.size());
  result.kind = classified.kind;
  result.flush_left = classified.flush_left;
  const LineShape shape = ShapeOf(classified.parts.code);
  result.steps = static_cast<uint8_t>(std::min<uint32_t>(shape.count, 2));
  if (shape.count == 1) {
    result.step_what = shape.steps[0].what;
    result.step_kind = static_cast<uint8_t>(shape.steps[0].kind);
    result.step_else_if = shape.steps[0].else_if;
  }
  result.dollar_in_comment = classified.parts.comment.find('$') != std::string_view::npos;
  return result;
}

std::string_view EngineLine(std::string_view line, const LineClass& line_class, std::string& scratch) {
  if (line_class.ascii) return line;
  scratch = line_class.bom ? MarkedEngineBytes(line) : EngineBytesOf(line);
  return scratch;
}

ClassifiedLine ClassifiedOf(std::string_view bytes, const LineClass& line_class) {
  ClassifiedLine line;
  line.text = bytes;
  line.parts.code = bytes.substr(line_class.code_begin, line_class.code_size);
  line.parts.comment = bytes.substr(line_class.comment_begin, line_class.comment_size);
  line.parts.first_word = bytes.substr(line_class.code_begin, line_class.first_word_size);
  line.kind = line_class.kind;
  line.flush_left = line_class.flush_left;
  line.lead = line_class.bom ? static_cast<uint8_t>(kByteOrderMark.size()) : 0;
  return line;
}

LineShape ShapeOfLine(std::string_view code, const LineClass& line_class) {
  if (line_class.steps > 1) return ShapeOf(code);
  LineShape shape;
  shape.count = line_class.steps;
  shape.steps[0] = Step{static_cast<Step::What>(line_class.step_what), static_cast<BlockKind>(line_class.step_kind),
                        line_class.step_else_if};
  return shape;
}
