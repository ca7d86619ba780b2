#ifndef ZUNDREL_TESTS_SUPPORT_SCREEN_TEXT_H_
#define ZUNDREL_TESTS_SUPPORT_SCREEN_TEXT_H_

// Screens as a terminal or a plain-text dump shows them: UTF-8 rows.
#include <string>
#include <vector>

namespace screen_text {

using Lines = std::vector<std::string>;

// Box-drawing characters as the terminal shows them.
inline const std::string kTL = "\u2554", kTR = "\u2557", kBL = "\u255a", kBR = "\u255d",
                  kV = "\u2551", kH = "\u2550";

inline std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The usage screen as a terminal shows it, rows 1 to 24.
inline Lines UsageScreen() {
  auto row = [](const std::string& text, int column) {
    std::string inner(63, ' ');
    inner.replace(static_cast<size_t>(column - 9), text.size(), text);
    inner.erase(inner.find_last_not_of(' ') + 1);
    return std::string(7, ' ') + kV + inner + std::string(63 - inner.size(), ' ') + kV;
  };
  Lines s(24);
  s[0] = std::string(7, ' ') + kTL + Repeat(kH, 63) + kTR;
  for (int r = 2; r <= 23; ++r) s[r - 1] = row("", 9);
  s[1] = row("Usage:  ZUNDREL filename(.BAS) [Indention] [/P] [/H] where:", 11);
  s[2] = row("filename ------->is the file you want to format.", 16);
  s[3] = row("[indention]------------------->Spaces to indent.", 16);
  s[4] = row("[/H] ------------------------------>Help Screen.", 16);
  s[5] = row("[/P] ----------->Print listing after formatting.", 16);
  s[7] = row("Items in [] are not needed if you do not wish to use them.", 11);
  s[8] = row("however: if you use [/P] you must put the indention before it.", 9);
  s[9] = row(std::string(50, '-'), 15);
  s[10] = row("ZUNDREL", 37);
  s[11] = row("Version 2.0", 35);
  s[12] = row("By Tessivar", 35);
  s[22] = row("Press SPACEBAR to Continue", 27);
  s[23] = std::string(7, ' ') + kBL + Repeat(kH, 63) + kBR;
  return s;
}

}  // namespace screen_text

#endif  // ZUNDREL_TESTS_SUPPORT_SCREEN_TEXT_H_
