#include "indent/line_reindenter.h"

#include "base/basic_keywords.h"
#include "indent/format_error.h"
#include "indent/line_scan.h"

namespace {

// The rules on T, the line without its leading blanks: `t` starts with
// T, `last` is T's last non-blank character, `end_alone` tells whether T
// is END and trailing blanks.
[[gnu::always_inline]] inline bool FlushLeftRuleHolds(std::string_view t, char last, bool end_alone) {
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

// The same rules read for the structure: whole words in any letter case.
[[gnu::always_inline]] inline bool FlushLeftWordsHold(std::string_view t, char last, bool end_alone) {
  using basic_keywords::StartsWithKeyword;
  using basic_keywords::StartsWithKeywords;
  if (last == ':') return true;
  switch (UpperAscii(t[0])) {
    case '\'':
      return true;
    case 'S':
      return StartsWithKeyword(t, "SUB");
    case 'F':
      return StartsWithKeyword(t, "FUNCTION");
    case 'E':
      return end_alone || StartsWithKeywords(t, "END", "SUB") || StartsWithKeywords(t, "END", "FUNCTION");
    case 'D':
      return StartsWithKeyword(t, "DECLARE") || StartsWithKeyword(t, "DIM");
    default:
      return false;
  }
}

template <SourceReading kReading>
[[gnu::always_inline]] inline bool FlushesLeftAs(const LineParts& parts) {
  // The laid-out line without its leading blanks starts with the code, or
  // the comment when there is no code, and ends with the comment, or the
  // code when there is no comment. The gap between them cannot complete a
  // keyword, as a comment starts with an apostrophe or REM.
  const std::string_view t = parts.code.empty() ? parts.comment : parts.code;
  if (t.empty()) return false;
  const char last = parts.comment.empty() ? parts.code.back() : parts.comment.back();
  if (last == ':') return true;
  // Most lines begin with none of the characters the rules look for.
  const char first = kReading == SourceReading::kDos ? t[0] : UpperAscii(t[0]);
  if (first != '\'' && first != 'S' && first != 'F' && first != 'E' && first != 'D') return false;
  if (kReading == SourceReading::kDos)
    return FlushLeftRuleHolds(t, last, parts.comment.empty() && parts.code == "END");
  return FlushLeftWordsHold(t, last, parts.comment.empty() && SameIgnoringCase(parts.code, "END"));
}

// A line's text into `out`, and the line without the byte-order mark the
// file's first line may begin with.
inline std::string_view TakeText(std::string_view line, bool first_line, ClassifiedLine& out) {
  out.text = line;
  out.lead = 0;
  if (first_line && line.starts_with(kByteOrderMark)) {
    out.lead = static_cast<uint8_t>(kByteOrderMark.size());
    line.remove_prefix(kByteOrderMark.size());
  }
  return line;
}

// The parts into `out`, with what follows from them: found from the parts
// as they were found, in registers, and written after, as reading them
// back from `out` past the store of a byte (which may be any byte of the
// line) would load each again.
template <SourceReading kReading>
[[gnu::always_inline]] inline void ClassifyParts(const LineParts& parts, ClassifiedLine& out) {
  const StatementClass kind =
      parts.code.empty() ? StatementClass::kPlain : ClassifyStatement(parts.code, parts.first_word);
  const bool flush_left = FlushesLeftAs<kReading>(parts);
  out.parts = parts;
  out.kind = kind;
  out.flush_left = flush_left;
  out.stand = 0;
}

constexpr bool kAnyCase(SourceReading reading) { return reading == SourceReading::kStructure; }

// Each way of classifying, the same loop: every member of each line written.
template <SourceReading kReading>
void ClassifyBytes(std::span<const std::string_view> lines, bool starts_file, ClassifiedLine* out) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TakeText(lines[i], starts_file && i == 0, out[i]);
    LineParts parts;
    line_scan::SplitBytes<kAnyCase(kReading)>(line.data(), line.size(), parts);
    ClassifyParts<kReading>(parts, out[i]);
  }
}

#if ZUNDREL_LINE_SCAN_SSE2
template <SourceReading kReading>
void ClassifyBy16(std::span<const std::string_view> lines, bool starts_file, ClassifiedLine* out) {
  const line_scan::Bytes16 bytes = line_scan::MakeBytes16<kAnyCase(kReading)>();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TakeText(lines[i], starts_file && i == 0, out[i]);
    LineParts parts;
    line_scan::SplitBy16<kAnyCase(kReading)>(line, bytes, parts);
    ClassifyParts<kReading>(parts, out[i]);
  }
}
#endif

#if ZUNDREL_LINE_SCAN_AVX2
template <SourceReading kReading>
__attribute__((target("avx2,bmi,bmi2"))) void ClassifyBy32(std::span<const std::string_view> lines, bool starts_file,
                                                  ClassifiedLine* out) {
  const line_scan::Bytes32 bytes = line_scan::MakeBytes32<kAnyCase(kReading)>();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TakeText(lines[i], starts_file && i == 0, out[i]);
    LineParts parts;
    line_scan::SplitBy32<kAnyCase(kReading)>(line, bytes, parts);
    ClassifyParts<kReading>(parts, out[i]);
  }
}

// AVX2 and the bit instructions that came with it (BMI1 and BMI2: a
// shift by a count in any register, the bits below a count kept), which
// the masks' bit work is built with.
bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  }();
  return has;
}
#endif

template <void (*kDos)(std::span<const std::string_view>, bool, ClassifiedLine*),
          void (*kStructure)(std::span<const std::string_view>, bool, ClassifiedLine*)>
void ByReading(std::span<const std::string_view> lines, SourceReading reading, bool starts_file,
               ClassifiedLine* out) {
  (reading == SourceReading::kDos ? kDos : kStructure)(lines, starts_file, out);
}

}  // namespace

ClassifyFunction ScalarClassify() {
  return ByReading<ClassifyBytes<SourceReading::kDos>, ClassifyBytes<SourceReading::kStructure>>;
}

ClassifyFunction Sse2Classify() {
#if ZUNDREL_LINE_SCAN_SSE2
  return ByReading<ClassifyBy16<SourceReading::kDos>, ClassifyBy16<SourceReading::kStructure>>;
#else
  return nullptr;
#endif
}

ClassifyFunction Avx2Classify() {
#if ZUNDREL_LINE_SCAN_AVX2
  if (HasAvx2()) return ByReading<ClassifyBy32<SourceReading::kDos>, ClassifyBy32<SourceReading::kStructure>>;
#endif
  return nullptr;
}

void ClassifyLines(std::span<const std::string_view> lines, SourceReading reading, bool starts_file,
                   ClassifiedLine* out) {
  static const ClassifyFunction best = [] {
    if (ClassifyFunction avx2 = Avx2Classify()) return avx2;
    if (ClassifyFunction sse2 = Sse2Classify()) return sse2;
    return ScalarClassify();
  }();
  best(lines, reading, starts_file, out);
}

ClassifiedLine ClassifyLine(std::string_view line, SourceReading reading, bool first_line) {
  ClassifiedLine classified;
  ClassifyLines(std::span<const std::string_view>(&line, 1), reading, first_line, &classified);
  return classified;
}

bool FlushesLeft(const LineParts& parts, SourceReading reading) {
  return reading == SourceReading::kDos ? FlushesLeftAs<SourceReading::kDos>(parts)
                                        : FlushesLeftAs<SourceReading::kStructure>(parts);
}

void LineReindenter::Overflow() { throw FormatError{FormatError::kOverflow}; }

void LineReindenter::TooLong() { throw FormatError{FormatError::kLineTooLong}; }

void LineReindenter::FollowLine(const ClassifiedLine& line) {
  const long after = static_cast<long>(level_) + LevelChange(line);
  if (after > 32767) throw FormatError{FormatError::kOverflow};
  level_ = static_cast<int16_t>(after);
}
