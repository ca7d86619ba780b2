#include "indent/line_splitter.h"

#include <cstring>
#include <string>

#include "base/byte_scan.h"
#include "indent/name_characters.h"

namespace {

bool IsWhitespace(char c) { return c == ' ' || c == '\t'; }

bool IsRemAt(const char* s, size_t i, bool any_case) {
  if (!any_case) return s[i + 1] == 'E' && s[i + 2] == 'M';
  return (s[i + 1] | 0x20) == 'e' && (s[i + 2] | 0x20) == 'm';
}

// Position of the comment start, or npos.
size_t FindCommentStart(std::string_view line, bool any_case) {
  const char* s = line.data();
  const size_t n = line.size();
  bool in_string = false;
  size_t i = 0;
  for (;;) {
    if (in_string) {
      const void* quote = std::memchr(s + i, '"', n - i);
      i = quote ? static_cast<size_t>(static_cast<const char*>(quote) - s) : n;
    } else {
      i += any_case ? byte_scan::FindCommentCandidateAnyCase(s + i, n - i)
                    : byte_scan::FindCommentCandidate(s + i, n - i);
    }
    if (i >= n) return std::string::npos;
    char c = s[i];
    if (c == '"') {
      in_string = !in_string;
    } else if (c == '\'') {
      return i;
    } else if (i + 2 < n && IsRemAt(s, i, any_case)) {
      bool starts = i == 0 || IsWhitespace(s[i - 1]) || s[i - 1] == ':';
      bool ends = i + 3 == n || !ContinuesNameAfterRem(s[i + 3]);
      if (starts && ends) return i;
    }
    ++i;
  }
}

std::string_view Trimmed(std::string_view text) {
  size_t first = byte_scan::LeadingBlanks(text.data(), text.size()), last = text.size();
  while (first < last && IsWhitespace(text[first])) ++first;
  while (last > first && IsWhitespace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

LineParts SplitCodeAndComment(std::string_view line, SourceReading reading) {
  std::string_view all = line;
  size_t start = FindCommentStart(line, reading == SourceReading::kStructure);
  LineParts parts;
  if (start == std::string::npos) {
    parts.code = Trimmed(all);
  } else {
    parts.code = Trimmed(all.substr(0, start));
    parts.comment = Trimmed(all.substr(start));
  }
  parts.first_word = parts.code.substr(0, parts.code.find(' '));
  return parts;
}
