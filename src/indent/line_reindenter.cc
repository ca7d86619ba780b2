#include "indent/line_reindenter.h"

#include "indent/line_splitter.h"
#include "indent/statement_classifier.h"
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

}  // namespace

void ReindentLine(std::string& line, const int16_t& IndentWidth,
                  int16_t& level) {
  // Kept between calls so that the per-line path does not allocate.
  static thread_local std::string comment, first_word, out;

  SplitCodeAndComment(line, comment, first_word);
  const long w = IndentWidth;
  const long L = level;
  long blanks;
  int16_t new_level = level;
  if (first_word.empty()) {
    blanks = Blanks(w, L);
    if (blanks + kCommentLineExtra > 32767) throw RunError{kOverflow};
    blanks += kCommentLineExtra;
  } else {
    StatementClass kind;
    ClassifyStatement(line, first_word, kind);
    switch (kind) {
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

  long length = blanks + static_cast<long>(line.size());
  long gap = 0;
  if (!comment.empty() && !line.empty()) gap = kCommentGrid - length % kCommentGrid;
  if (length + gap + static_cast<long>(comment.size()) > kLongestText)
    throw RunError{kOutOfStringSpace};

  out.assign(static_cast<size_t>(blanks), ' ');
  out += line;
  if (!comment.empty()) {
    out.append(static_cast<size_t>(gap), ' ');
    out += comment;
  }
  line.swap(out);
  level = new_level;
}

void ApplyFlushLeftRules(std::string& line) {
  size_t lead = line.find_first_not_of(' ');
  if (lead == std::string::npos) return;  // blanks only: T is empty
  size_t trail = line.find_last_not_of(' ');
  std::string_view t = std::string_view(line).substr(lead);
  std::string_view r_trimmed =
      std::string_view(line).substr(lead, trail - lead + 1);
  bool flush = t[0] == '\'' || line[trail] == ':' || t.starts_with("SUB") ||
               t.starts_with("FUNCTION") || t.starts_with("END SUB") ||
               t.starts_with("END FUNCTION") || r_trimmed == "END" ||
               t.starts_with("DECLARE") || t.starts_with("DIM");
  if (flush) line.erase(0, lead);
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
