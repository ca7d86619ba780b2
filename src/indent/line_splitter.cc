#include "indent/line_splitter.h"

namespace {

bool IsWhitespace(char c) { return c == ' ' || c == '\t'; }

bool ContinuesName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '.';
}

// Position of the comment start, or npos.
size_t FindCommentStart(const std::string& line) {
  const char* s = line.data();
  size_t n = line.size();
  bool in_string = false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c == '"') {
      in_string = !in_string;
      continue;
    }
    if (in_string) continue;
    if (c == '\'') return i;
    if (c == 'R' && i + 2 < n && s[i + 1] == 'E' && s[i + 2] == 'M') {
      bool starts = i == 0 || IsWhitespace(s[i - 1]) || s[i - 1] == ':';
      bool ends = i + 3 == n || !ContinuesName(s[i + 3]);
      if (starts && ends) return i;
    }
  }
  return std::string::npos;
}

}  // namespace

void SplitCodeAndComment(std::string& line, std::string& comment,
                         std::string& firstWord) {
  size_t start = FindCommentStart(line);
  size_t code_end = start == std::string::npos ? line.size() : start;

  comment.clear();
  if (start != std::string::npos) {
    size_t end = line.size();
    while (end > start && IsWhitespace(line[end - 1])) --end;
    comment.assign(line, start, end - start);
  }

  size_t first = 0;
  while (first < code_end && IsWhitespace(line[first])) ++first;
  size_t last = code_end;
  while (last > first && IsWhitespace(line[last - 1])) --last;
  line.erase(last);
  line.erase(0, first);

  size_t blank = line.find(' ');
  firstWord.assign(line, 0, blank == std::string::npos ? line.size() : blank);
  for (char& c : firstWord)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
}
