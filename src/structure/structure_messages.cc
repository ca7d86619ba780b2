#include <string>

#include "structure/program_structure.h"

namespace {

std::string Line(uint32_t line) { return " on line " + std::to_string(static_cast<uint64_t>(line) + 1); }

std::string WordOf(const Step& step) {
  switch (step.what) {
    case Step::kOpen:
      return std::string(OpenerWord(step.kind));
    case Step::kClose:
      return std::string(CloserWord(step.kind));
    case Step::kBranch:
      break;
  }
  if (step.kind == BlockKind::kSelect) return "CASE";
  return step.else_if ? "ELSEIF" : "ELSE";
}

}  // namespace

std::string_view OpenerWord(BlockKind kind) {
  static constexpr std::string_view kWords[kBlockKinds] = {"IF",  "FOR",      "DO",   "WHILE", "SELECT CASE",
                                                           "SUB", "FUNCTION", "TYPE", "DEF FN"};
  return kWords[static_cast<size_t>(kind)];
}

std::string_view CloserWord(BlockKind kind) {
  static constexpr std::string_view kWords[kBlockKinds] = {
      "END IF", "NEXT", "LOOP", "WEND", "END SELECT", "END SUB", "END FUNCTION", "END TYPE", "END DEF"};
  return kWords[static_cast<size_t>(kind)];
}

std::string FaultMessage(const StructureFault& f) {
  const std::string open = std::string(OpenerWord(f.open_kind)) + Line(f.open_line);
  const std::string word = WordOf(f.word) + Line(f.line);
  switch (f.kind) {
    case FaultKind::kNotClosedBefore:
      return open + " is not closed before " + word;
    case FaultKind::kNotClosedAtEnd:
      return open + " is not closed before the end of the file";
    case FaultKind::kClosesWhileOpen:
      return word + " closes " + std::string(OpenerWord(f.closed_kind)) + Line(f.closed_line) + " while the " +
             open + " is still open";
    case FaultKind::kClosesNothing:
      return word + " closes no open block";
    case FaultKind::kOutside:
      return WordOf(f.word) + " outside " + std::string(OpenerWord(f.word.kind));
    case FaultKind::kBeginsInside:
      return word + " begins inside the " + open;
  }
  return {};
}

std::string FaultsNotListedMessage(size_t count) {
  return std::to_string(count) + (count == 1 ? " more nesting fault" : " more nesting faults") + " not listed";
}
