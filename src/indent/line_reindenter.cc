#include "indent/line_reindenter.h"

#include <cstring>

#include "indent/line_splitter.h"
#include "indent/statement_classifier.h"
#include "platform/byte_scan.h"
#include "platform/dos.h"
#include "platform/run_error.h"

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

namespace {

constexpr long kLongestText = 32767;
constexpr int kCommentGrid = 16;
constexpr int kCommentLineExtra = 2;

long Blanks(long width, long levels) {
  long count = width * levels;
  if (count > 32767 || count < -32768) throw RunError{kOverflow};
  return count;
}

// The rules on T, the line without its leading blanks: `t` starts with
// T, `last` is T's last non-blank character, `end_alone` tells whether T
// is END and trailing blanks.
bool FlushLeftRuleHolds(std::string_view t, char last, bool end_alone) {
  if (last == ':') return true;
  // Only a few first characters can start a flush-left line.
  switch (t[0]) {
    case '\'':
      return true;
    case 'S':
      return t.starts_with("SUB");
    case 'F':
      return t.starts_with("FUNCTION");
    case 'E':
      return t.starts_with("END SUB") || t.starts_with("END FUNCTION") || end_alone;
    case 'D':
      return t.starts_with("DECLARE") || t.starts_with("DIM");
    default:
      return false;
  }
}

}  // namespace

void ReindentLine(std::string& line, const int16_t& IndentWidth,
                  int16_t& level) {
  // Kept between calls so that the per-line path does not allocate.
  static thread_local std::string out;
  LayOutLine(ClassifyLine(line), IndentWidth, level, out);
  line.swap(out);
}

ClassifiedLine ClassifyLine(std::string_view line) {
  ClassifiedLine classified;
  classified.parts = SplitLine(line);
  if (!classified.parts.code.empty())
    classified.kind = ClassifyCode(classified.parts.code, classified.parts.first_word);
  classified.flush_left = FlushesLeft(classified.parts);
  return classified;
}

size_t LayOutLine(const ClassifiedLine& line, const int16_t& IndentWidth,
                  int16_t& level, std::string& out) {
  const LineParts& parts = line.parts;
  const long w = IndentWidth;
  const long L = level;
  long blanks;
  int16_t new_level = level;
  if (parts.code.empty()) {
    blanks = Blanks(w, L);
    if (blanks + kCommentLineExtra > 32767) throw RunError{kOverflow};
    blanks += kCommentLineExtra;
  } else {
    switch (line.kind) {
      case Continuation:
        blanks = Blanks(w, L);
        break;
      case Closer:
        blanks = Blanks(w, L);
        new_level = static_cast<int16_t>(L - 1);
        break;
      case Opener:
        if (L + 1 > 32767) throw RunError{kOverflow};
        blanks = Blanks(w, L + 1);
        new_level = static_cast<int16_t>(L + 1);
        break;
      case Plain:
      default:
        blanks = Blanks(w, L + 1);
        break;
    }
  }

  long length = blanks + static_cast<long>(parts.code.size());
  long gap = 0;
  if (!parts.comment.empty() && !parts.code.empty())
    gap = kCommentGrid - length % kCommentGrid;
  if (length + gap + static_cast<long>(parts.comment.size()) > kLongestText)
    throw RunError{kOutOfStringSpace};

  // Built in one piece: the blanks, the code, the gap and the comment.
  const size_t code_at = static_cast<size_t>(blanks);
  const size_t comment_at = code_at + parts.code.size() + static_cast<size_t>(gap);
  out.resize(comment_at + parts.comment.size());
  char* o = out.data();
  std::memset(o, ' ', code_at);
  // An empty part may have no data pointer at all, which memcpy must not see.
  if (!parts.code.empty()) std::memcpy(o + code_at, parts.code.data(), parts.code.size());
  std::memset(o + code_at + parts.code.size(), ' ', static_cast<size_t>(gap));
  if (!parts.comment.empty())
    std::memcpy(o + comment_at, parts.comment.data(), parts.comment.size());
  level = new_level;
  return code_at;
}

void ApplyFlushLeftRules(std::string& line) {
  line.erase(0, FlushLeftCut(line));
}

size_t FlushLeftCut(std::string_view line) {
  const size_t n = line.size();
  const size_t lead = byte_scan::LeadingBlanks(line.data(), n);
  if (lead == n) return 0;  // blanks only: T is empty
  size_t trail = n - 1;
  while (line[trail] == ' ') --trail;
  const bool flush = FlushLeftRuleHolds(line.substr(lead), line[trail],
                                        line.substr(lead, trail - lead + 1) == "END");
  return flush ? lead : 0;
}

bool FlushesLeft(const LineParts& parts) {
  // The laid-out line without its leading blanks starts with the code, or
  // the comment when there is no code, and ends with the comment, or the
  // code when there is no comment. The gap between them cannot complete a
  // keyword, as a comment starts with an apostrophe or REM.
  if (parts.code.empty()) {
    if (parts.comment.empty()) return false;
    return FlushLeftRuleHolds(parts.comment, parts.comment.back(), false);
  }
  if (parts.comment.empty())
    return FlushLeftRuleHolds(parts.code, parts.code.back(), parts.code == "END");
  return FlushLeftRuleHolds(parts.code, parts.comment.back(), false);
}

void CheckNesting(int16_t& level, bool last_line, Dos& dos,
                  const std::function<void(const std::string&)>& emit) {
  if (level < 0 || (level != 0 && last_line)) {
    dos.PlayTone(555, 5);
    dos.PlayTone(333, 9);
    emit(kNestingErrorMarker);
    level = 0;
  }
}
