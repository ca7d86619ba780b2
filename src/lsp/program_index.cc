#include "lsp/program_index.h"

#include "indent/kept_regions.h"
#include "lsp/line_class.h"
#include "lsp/utf8_text.h"

namespace {

// The byte offset of character `characters` of a line: the engine's
// offsets count characters, one byte each in its own bytes.
size_t ByteOfCharacter(std::string_view line, size_t characters) {
  size_t at = 0;
  for (size_t n = 0; n < characters && at < line.size(); ++n) at = NextCharacter(line, at).end;
  return at;
}

TextSpan SpanOf(std::string_view line, const LineClass& line_class, size_t begin, size_t size) {
  if (line_class.ascii) return {begin, begin + size};
  const size_t from = ByteOfCharacter(line, begin);
  return {from, from + ByteOfCharacter(line.substr(from), size)};
}

}  // namespace

TextSpan CodeSpan(const DocumentLines& lines, size_t line) {
  const LineClass& c = lines.ClassOf(line);
  if (c.too_long || c.code_size == 0) return {};
  return SpanOf(lines.ProgramLine(line), c, c.code_begin, c.code_size);
}

TextSpan CommentSpan(const DocumentLines& lines, size_t line) {
  const LineClass& c = lines.ClassOf(line);
  if (c.too_long || c.comment_size == 0) return {};
  return SpanOf(lines.ProgramLine(line), c, c.comment_begin, c.comment_size);
}

void ForEachName(const DocumentLines& lines, const std::function<void(size_t line, const NameOnLine&)>& visit) {
  bool in_type = false;
  std::vector<NameOnLine> names;
  const size_t count = lines.ProgramLineCount();
  for (size_t i = 0; i < count; ++i) {
    const TextSpan code = CodeSpan(lines, i);
    if (code.begin == code.end) continue;
    names.clear();
    NamesOfLine(lines.ProgramLine(i).substr(code.begin, code.end - code.begin), code.begin, in_type, names);
    for (const NameOnLine& name : names) visit(i, name);
  }
}

std::vector<NameOnLine> NamesAt(const DocumentLines& lines, size_t line) {
  std::vector<NameOnLine> names;
  if (line >= lines.ProgramLineCount()) return names;
  const TextSpan code = CodeSpan(lines, line);
  bool in_type = false;
  if (code.begin != code.end)
    NamesOfLine(lines.ProgramLine(line).substr(code.begin, code.end - code.begin), code.begin, in_type, names);
  return names;
}

std::vector<IncludeLine> IncludesOf(const DocumentLines& lines) {
  std::vector<IncludeLine> includes;
  const size_t count = lines.ProgramLineCount();
  for (size_t i = 0; i < count; ++i) {
    const LineClass& c = lines.ClassOf(i);
    if (c.too_long || c.comment_size < 9 || !c.dollar_in_comment) continue;
    const TextSpan comment = CommentSpan(lines, i);
    const std::string_view text = lines.ProgramLine(i).substr(comment.begin, comment.end - comment.begin);
    if (text.find('$') == std::string_view::npos) continue;
    IncludeName include;
    if (IncludeOf(text, include))
      includes.push_back({i, include.file, comment.begin + include.begin, comment.begin + include.end});
  }
  return includes;
}

std::vector<Block> BlocksOf(const DocumentLines& lines) {
  StructureReader reader(true);
  std::string scratch;
  const size_t count = lines.ProgramLineCount();
  for (size_t i = 0; i < count; ++i) {
    const LineClass& c = lines.ClassOf(i);
    if (c.too_long || !c.steps) {
      reader.Read(std::string_view());
      continue;
    }
    const std::string_view bytes = EngineLine(lines.ProgramLine(i), c, scratch);
    reader.Read(bytes.substr(c.code_begin, c.code_size));
  }
  reader.End();
  return reader.blocks();
}

std::vector<LineRun> CommentRuns(const DocumentLines& lines) {
  std::vector<LineRun> runs;
  const size_t count = lines.ProgramLineCount();
  size_t first = 0, length = 0;
  for (size_t i = 0; i <= count; ++i) {
    const bool comment = i < count && !lines.ClassOf(i).too_long && lines.ClassOf(i).code_size == 0 &&
                         lines.ClassOf(i).comment_size != 0;
    if (comment) {
      if (length++ == 0) first = i;
      continue;
    }
    if (length >= 3) runs.push_back({first, i - 1});
    length = 0;
  }
  return runs;
}

std::vector<LineRun> KeptRegions(const DocumentLines& lines) {
  std::vector<LineRun> regions;
  const size_t count = lines.ProgramLineCount();
  bool in_region = false;
  size_t first = 0;
  std::string scratch;
  for (size_t i = 0; i < count; ++i) {
    const LineClass& c = lines.ClassOf(i);
    if (c.too_long || c.code_size != 0 || c.comment_size == 0) continue;
    const bool before = in_region;
    KeptAsWritten(ClassifiedOf(EngineLine(lines.ProgramLine(i), c, scratch), c), in_region);
    if (!before && in_region) first = i;
    if (before && !in_region) regions.push_back({first, i});
  }
  if (in_region && count > first + 1) regions.push_back({first, count - 1});
  return regions;
}
