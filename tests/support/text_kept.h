#ifndef ZUNDREL_TESTS_SUPPORT_TEXT_KEPT_H_
#define ZUNDREL_TESTS_SUPPORT_TEXT_KEPT_H_

// What must hold between a program and its formatted form, whatever the
// program: every line keeps its text apart from blanks.
#include <string>
#include <vector>

namespace text_kept {

using Lines = std::vector<std::string>;

inline const std::string kMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

// Lines as the tool reads them: CR, LF or CR LF end a line, NULs go, the
// first Ctrl-Z ends the text.
inline Lines SplitLines(const std::string& raw) {
  std::string data;
  for (char c : raw) {
    if (c == '\x1a') break;
    if (c != '\0') data += c;
  }
  Lines lines;
  std::string line;
  bool pending = false;
  for (size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    pending = true;
  }
  if (pending) lines.push_back(line);
  return lines;
}

inline std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when `out` is `in` with other blanks at its ends and in at most one
// run of blanks inside (the one before the comment).
inline bool SameText(const std::string& in_line, const std::string& out_line) {
  std::string in = Trim(in_line), out = Trim(out_line);
  if (in == out) return true;
  size_t i = 0;
  while (i < in.size() && i < out.size() && in[i] == out[i]) ++i;
  while (i > 0 && (IsBlank(in[i - 1]) || IsBlank(out[i - 1]))) --i;
  size_t a = i, b = i;
  while (a < in.size() && IsBlank(in[a])) ++a;
  while (b < out.size() && IsBlank(out[b])) ++b;
  return in.substr(a) == out.substr(b);
}

// Empty when `output` is `input` formatted with its text kept, else what
// differs. Marker lines are passed over; `markers` counts them.
inline std::string CompareTexts(const std::string& input, const std::string& output, int& markers) {
  Lines in = SplitLines(input), out = SplitLines(output);
  size_t k = 0;
  markers = 0;
  for (const std::string& line : out) {
    // A marker line is either a source line that was one already, or one
    // the run inserted; being the same text, either reading fits.
    if (line == kMarker && !(k < in.size() && Trim(in[k]) == kMarker)) {
      ++markers;
      continue;
    }
    if (k >= in.size()) return "more lines out than in";
    if (!SameText(in[k], line)) return "line " + std::to_string(k + 1) + " changed: [" + in[k] + "] -> [" + line + "]";
    ++k;
  }
  if (k != in.size()) return "fewer lines out than in";
  return "";
}

}  // namespace text_kept

#endif  // ZUNDREL_TESTS_SUPPORT_TEXT_KEPT_H_
