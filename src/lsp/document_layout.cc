#include "lsp/document_layout.h"

#include <algorithm>
#include <span>

#include "base/ascii_case.h"
#include "indent/keyword_case.h"
#include "indent/kept_regions.h"
#include "indent/layout_messages.h"
#include "indent/line_reindenter.h"
#include "lsp/editor_text.h"

namespace {

// Lines handed to the engine at a time, and the bytes laid out at a time.
constexpr size_t kChunk = 4096;
constexpr size_t kFill = 1 << 18;

// The result once the lines are laid out: the structure's faults (with the
// blocks left open, at the program's end), the level it leaves.
LayoutResult& Finished(LayoutResult& result, LayoutState state, bool ends_program) {
  StructureReader& structure = result.structure;
  state.level = static_cast<int>(std::min<size_t>(structure.depth(), kHighestLevel));
  result.after = state;
  if (ends_program) structure.End();
  result.faults = std::move(structure.faults());
  structure.faults().clear();
  result.faults_not_listed = structure.faults_not_listed();
  return result;
}

// Whether a program line of the document says $NOPREFIX: a look for each
// $ in the text, as fast as memchr goes, and only a line where NOPREFIX
// follows one is read as SetKeywordCase reads it. Nothing is kept per
// line, and the look costs a pass over the text at memory's speed.
bool ProgramSaysNoPrefix(const DocumentLines& document) {
  const size_t count = document.ProgramLineCount();
  if (count == 0) return false;
  const size_t end = document.LineEnd(count - 1);
  std::string scratch;
  for (size_t at = document.Find('$', 0); at < end; at = document.Find('$', at + 1)) {
    const size_t line = document.LineAt(at);
    if (!SameIgnoringCase(document.Line(line).substr(at - document.LineBegin(line), 9), "$NOPREFIX")) continue;
    const LineClass& line_class = document.ClassOf(line);
    if (line_class.too_long) continue;
    const std::string_view bytes = EngineLine(document.ProgramLine(line), line_class, scratch);
    if (SaysNoPrefix(bytes.substr(line_class.bom ? kByteOrderMark.size() : 0))) return true;
  }
  return false;
}

}  // namespace

LayoutResult LayOutDocumentLines(const DocumentLines& document, size_t from, size_t to, LayoutState start,
                                 int indent_width, bool ends_program, const LaidOutLine& row,
                                 KeywordCase keyword_case, const StructureReader* structure_before) {
  LayoutResult result;
  result.after = start;
  StructureReader& structure = result.structure;
  structure = structure_before ? *structure_before : StructureReader(false, static_cast<uint32_t>(from));
  // A line too long for the engine ends the program before it: the nesting
  // of the one before is not checked.
  size_t stop = from;
  while (stop < to && !document.ClassOf(stop).too_long) ++stop;
  const bool cut = stop < to;
  if (cut) result.failure = LayoutFailure{stop, kLineTooLongMessage};

  LayoutOptions options;
  options.indent_width = indent_width;
  options.breaks = NestingBreaks::kReported;
  options.blank_lines = BlankLines::kEmpty;
  options.regions = KeptRegions::kMarked;
  options.line_end = "\n";
  options.keyword_case = keyword_case;
  // QB64 reads $NOPREFIX for the whole program, wherever it stands.
  options.no_prefix = keyword_case != KeywordCase::kKeep && ProgramSaysNoPrefix(document);
  options.reading = SourceReading::kStructure;
  std::vector<char> buffer(kFill + kLayoutRoomPerLine);
  std::vector<ClassifiedLine> chunk;
  std::vector<std::string> scratch(kChunk);
  LaidOutRun run;
  LayoutState state = start;
  for (size_t chunk_from = from; chunk_from < stop; chunk_from += kChunk) {
    const size_t chunk_to = std::min(stop, chunk_from + kChunk);
    chunk.clear();
    for (size_t i = chunk_from; i < chunk_to; ++i) {
      const LineClass& line_class = document.ClassOf(i);
      ClassifiedLine& line = chunk.emplace_back(
          ClassifiedOf(EngineLine(document.ProgramLine(i), line_class, scratch[i - chunk_from]), line_class));
      const LineLevels levels = structure.Read(ShapeOfLine(line.parts.code, line_class), line.parts.code);
      line.stand = line.parts.code.empty() ? levels.before : levels.stand;
    }
    const LastLine last = chunk_to < stop ? LastLine::kFollowed
                          : cut          ? LastLine::kUnchecked
                          : ends_program ? LastLine::kEndsProgram
                                         : LastLine::kFollowed;
    size_t at = 0;
    while (at < chunk.size()) {
      LayOutLines({.lines = chunk, .from = at, .state = state, .last_line = last, .buffer = buffer.data(), .fill = kFill},
                  options, run);
      if (row) {
        for (const LaidOutRow& laid : run.rows) {
          const size_t line = chunk_from + laid.line;
          // A cased keyword's letters are ASCII letters either way.
          if (document.ClassOf(line).ascii) {
            row(line, laid.text);
          } else {
            const std::string_view source = document.ProgramLine(line);
            // A byte-order mark stays as it is, before the line.
            const size_t mark = document.ClassOf(line).bom ? kByteOrderMark.size() : 0;
            std::optional<std::string> text = EditorTextOf(laid.text.substr(mark), source.substr(mark));
            if (text && mark) text->insert(0, source.substr(0, mark));
            // Only blanks and tabs move, so this always holds; a line that
            // broke it would be kept as it was rather than mangled.
            row(line, text ? std::string_view(*text) : source);
          }
        }
      }
      at = run.lines_done;
      state = run.state;
      if (run.error) {
        result.failure = LayoutFailure{chunk_from + at, FormatErrorMessage(*run.error)};
        return Finished(result, state, false);
      }
      if (run.rows.empty()) break;
    }
  }
  return Finished(result, state, !cut && ends_program);
}

std::optional<LayoutResult> FaultsWithoutLayout(const DocumentLines& document, int indent_width) {
  LayoutResult result;
  StructureReader& structure = result.structure;
  std::string scratch;
  const size_t count = document.ProgramLineCount();
  // Room for a trailing comment's gap and a comment line's 2 blanks.
  constexpr long kSlack = 16 + 2;
  for (size_t i = 0; i < count; ++i) {
    const LineClass& line_class = document.ClassOf(i);
    if (line_class.too_long) return std::nullopt;
    // The code is read only for a line with more than one block statement
    // (the class keeps a line's one); else the line's bytes with its line
    // end stand for its length (the engine's bytes are no more) unless they
    // are too many.
    size_t length = (i + 1 < document.LineCount() ? document.LineBegin(i + 1) : document.Size()) -
                    document.LineBegin(i);
    LineLevels levels;
    if (line_class.steps > 1) {
      const std::string_view bytes = EngineLine(document.ProgramLine(i), line_class, scratch);
      const std::string_view code = ClassifiedOf(bytes, line_class).parts.code;
      levels = structure.Read(ShapeOf(code), code);
      length = bytes.size();
    } else if (line_class.steps == 1) {
      levels = structure.Read(ShapeOfLine({}, line_class), {});
    } else {
      levels = structure.Pass();
    }
    // A line laid out has at most w x (its level + 1) blanks, then its text
    // and a gap: when that fits, it cannot fail.
    const long deepest = std::max(levels.before, levels.after) + 1;
    if (deepest > kHighestLevel) return std::nullopt;
    const long room = 32767 - kSlack - static_cast<long>(indent_width) * deepest;
    if (static_cast<long>(length) > room &&
        static_cast<long>(EngineLine(document.ProgramLine(i), line_class, scratch).size()) > room)
      return std::nullopt;
  }
  return Finished(result, LayoutState{}, true);
}

void KeptLineStarts::Changed(size_t first_changed) {
  if (first_changed < valid_) valid_ = first_changed;
}

void KeptLineStarts::ReadUpTo(const DocumentLines& document, size_t line) {
  const size_t count = document.ProgramLineCount();
  if (line >= count) line = count == 0 ? 0 : count - 1;
  if (valid_ > count) valid_ = count;
  if (valid_ > line) return;
  // From the last known line at level 0: there no block is open, so the
  // structure starts afresh as at the top.
  size_t from = 0;
  LayoutState state;
  for (size_t k = valid_; k > 0; --k)
    if (starts_[k - 1].level == 0) {
      from = k - 1;
      state = starts_[from];
      break;
    }
  starts_.resize(count);
  StructureReader structure(false, static_cast<uint32_t>(from));
  std::string scratch;
  // Read on past `line` a little, so that typing down a page reads each
  // line once.
  const size_t to = std::min(count, line + 1 + 4096);
  for (size_t i = from; i < to; ++i) {
    state.level = static_cast<int>(std::min<size_t>(structure.depth(), kHighestLevel));
    starts_[i] = state;
    const LineClass& line_class = document.ClassOf(i);
    if (line_class.too_long) {
      structure.Read(std::string_view());
      continue;
    }
    const ClassifiedLine classified =
        ClassifiedOf(EngineLine(document.ProgramLine(i), line_class, scratch), line_class);
    structure.Read(ShapeOfLine(classified.parts.code, line_class), classified.parts.code);
    structure.faults().clear();
    LayoutShift shift;
    shift.Add(classified, KeptRegions::kMarked);
    state = shift.After(state);
  }
  valid_ = to;
}

size_t KeptLineStarts::NearestLevelZeroLine(const DocumentLines& document, size_t line) {
  ReadUpTo(document, line);
  if (starts_.empty()) return 0;
  if (line >= valid_) line = valid_ - 1;
  while (line > 0 && starts_[line].level != 0) --line;
  return line;
}
