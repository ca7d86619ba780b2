#ifndef ZUNDREL_BASE_ASCII_CASE_H_
#define ZUNDREL_BASE_ASCII_CASE_H_

#include <string>
#include <string_view>

// Letter case as DOS and QuickBasic know it: the letters a to z only;
// characters 128 to 255 have no case here.

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

inline void UpperAsciiInPlace(std::string& text) {
  for (char& c : text) c = UpperAscii(c);
}

inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// An extension written letter by letter in the letter case of the
// model's; past the model's end, in the case of its last letter.
inline std::string RespellLike(const std::string& extension, const std::string& model) {
  std::string out = extension;
  bool lower = false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i < model.size()) {
      char m = model[i];
      if (m >= 'a' && m <= 'z') lower = true;
      if (m >= 'A' && m <= 'Z') lower = false;
    }
    out[i] = lower ? LowerAscii(out[i]) : UpperAscii(out[i]);
  }
  return out;
}

#endif  // ZUNDREL_BASE_ASCII_CASE_H_
