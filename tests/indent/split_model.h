#ifndef ZUNDREL_TESTS_INDENT_SPLIT_MODEL_H_
#define ZUNDREL_TESTS_INDENT_SPLIT_MODEL_H_

#include <cstddef>
#include <random>
#include <string>

// The line splitter's rules written out plainly, a byte at a time, for the
// tests of the fast scans to be held to: strings read left to right (an
// unclosed one runs to the end of the line), the comment from the first
// apostrophe or REM keyword outside them, blanks (spaces and tabs) taken
// off the ends of both parts, the first word up to the code's first space.
namespace split_model {

struct Parts {
  size_t code_at = 0, code_size = 0, word_size = 0;
  bool has_comment = false;
  size_t comment_at = 0, comment_size = 0;
};

inline bool Blank(char c) { return c == ' ' || c == '\t'; }

inline bool NameGoesOn(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
}

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// REM at `i`, in upper case or (`any_case`) in any: after nothing, a blank
// or a colon, before nothing or a byte that cannot go on with a name.
inline bool IsRem(const std::string& line, size_t i, bool any_case) {
  if (i + 3 > line.size()) return false;
  for (size_t k = 0; k < 3; ++k)
    if ((any_case ? Upper(line[i + k]) : line[i + k]) != "REM"[k]) return false;
  const bool after_break = i == 0 || Blank(line[i - 1]) || line[i - 1] == ':';
  const bool before_break = i + 3 == line.size() || !NameGoesOn(line[i + 3]);
  return after_break && before_break;
}

inline Parts Split(const std::string& line, bool any_case) {
  size_t comment = line.size();
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      in_string = !in_string;
    } else if (!in_string && (line[i] == '\'' || IsRem(line, i, any_case))) {
      comment = i;
      break;
    }
  }
  Parts m;
  size_t begin = 0, end = comment;
  while (begin < end && Blank(line[begin])) ++begin;
  while (end > begin && Blank(line[end - 1])) --end;
  m.code_at = begin;
  m.code_size = end - begin;
  while (m.word_size < m.code_size && line[begin + m.word_size] != ' ') ++m.word_size;
  if (comment < line.size()) {
    size_t last = line.size();
    while (Blank(line[last - 1])) --last;
    m.has_comment = true;
    m.comment_at = comment;
    m.comment_size = last - comment;
  }
  return m;
}

// A line of up to `longest` bytes, mostly ordinary code, with the bytes the
// rules look at (quotes, apostrophes, the letters of REM, blanks, colons,
// full stops, bytes from 0x80) as often as a random share of it.
inline std::string RandomLine(std::mt19937& random, size_t longest) {
  static const std::string common = "abPRINT x=1:.,$";
  static const std::string telling = std::string("\"' \t\t  REMremEMr:.\x80\xff", 20);
  const size_t size = random() % (longest + 1);
  const unsigned telling_in = 1 + random() % 12;
  std::string line;
  for (size_t i = 0; i < size; ++i)
    line += random() % telling_in == 0 ? telling[random() % telling.size()] : common[random() % common.size()];
  return line;
}

}  // namespace split_model

#endif  // ZUNDREL_TESTS_INDENT_SPLIT_MODEL_H_
