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

}  // namespace

void ReindentLine(std::string& line, const int16_t& IndentWidth,
                  int16_t& level) {
  // Kept between calls so that the per-line path does not allocate.
  static thread_local std::string out;
  ReindentInto(line, IndentWidth, level, out);
  line.swap(out);
}

void ReindentInto(std::string_view line, const int16_t& IndentWidth,
                  int16_t& level, std::string& out) {
  LayOutLine(ClassifyLine(line), IndentWidth, level, out);
}

ClassifiedLine ClassifyLine(std::string_view line) {
  ClassifiedLine classified;
  classified.parts = SplitLine(line);
  if (!classified.parts.code.empty())
    classified.kind = ClassifyCode(classified.parts.code, classified.parts.first_word);
  return classified;
}

void LayOutLine(const ClassifiedLine& line, const int16_t& IndentWidth,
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
  std::string_view t = line.substr(lead);
  bool flush = line[trail] == ':';
  // Only a few first characters can start a flush-left line.
  switch (t[0]) {
    case '\'':
      flush = true;
      break;
    case 'S':
      flush = flush || t.starts_with("SUB");
      break;
    case 'F':
      flush = flush || t.starts_with("FUNCTION");
      break;
    case 'E':
      flush = flush || t.starts_with("END SUB") || t.starts_with("END FUNCTION") ||
              line.substr(lead, trail - lead + 1) == "END";
      break;
    case 'D':
      flush = flush || t.starts_with("DECLARE") || t.starts_with("DIM");
      break;
    default:
      break;
  }
  return flush ? lead : 0;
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
