#ifndef ZUNDREL_TESTS_SUPPORT_PRINTOUT_MODEL_H_
#define ZUNDREL_TESTS_SUPPORT_PRINTOUT_MODEL_H_

// Pages of a printout described by what is printed on them, and the bytes
// the printer receives for them.
#include <algorithm>
#include <string>
#include <vector>

namespace printout {

using Lines = std::vector<std::string>;

inline const std::string kRule(79, '-');
inline const std::string kFooter = std::string(24, ' ') + "ZUNDREL Version 2.0 By Tessivar";

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::string Centered(const std::string& text) {
  long start = 40 - static_cast<long>(text.size()) / 2;
  return std::string(static_cast<size_t>(start > 1 ? start - 1 : 0), ' ') + text;
}

struct Model {
  std::string name = "PROG.BAS";
  std::string date = "12/22/26";

  Lines Header(int page) const {
    return {"\f", Centered(name), Centered(date), Centered("Page: " + std::to_string(page)), kRule};
  }
  Lines ContentsHeader(int page) const {
    return Header(page) + Lines{Centered("Table Of Contents"), Centered("----- -- --------"), ""};
  }
  // A page closed before it filled: empty rows up to row 62, then one row
  // lower than usual, the rule and the footer.
  static Lines Closing(int empty_rows) { return Lines(empty_rows, "") + Lines{kRule, kFooter}; }
  static Lines FullPageEnd() { return {kRule, kFooter}; }
};

inline std::string Entry(const std::string& text, int page) {
  std::string stops = text.size() < 73 ? std::string(73 - text.size(), '.') : "";
  std::string number = std::to_string(page);
  return text + " " + stops + std::string(3 - std::min<size_t>(3, number.size()), ' ') + number;
}

// What the printer receives for these lines, each printed with a line end
// from column 1: the printer's line is 80 columns, so after every 80th
// character that takes a column (code 32 and up) a CR LF comes first.
inline std::string Printed(const Lines& texts) {
  std::string out;
  for (const std::string& t : texts) {
    int column = 0;
    for (char c : t) {
      out += c;
      if (static_cast<unsigned char>(c) >= 32 && ++column == 80) {
        out += "\r\n";
        column = 0;
      }
    }
    out += "\r\n";
  }
  return out;
}

// What the printer receives for the three-line test program FOR, PRINT,
// NEXT laid out with 2 blanks a level, printed on `date` (MM/DD/YY): one
// listing page, one contents page with its entry, the closing form feed.
inline std::string ThreeLineListing(const std::string& date) {
  Model m;
  m.date = date;
  return Printed(m.Header(1) + Lines{"  FOR i = 1 TO 3", "    PRINT i", "  NEXT i"} + Model::Closing(54) +
                 m.ContentsHeader(1) + Lines{Entry("PROG.BAS", 1), " "} + Lines(52, "") +
                 Lines{kRule, kFooter, "\f"});
}

}  // namespace printout

#endif  // ZUNDREL_TESTS_SUPPORT_PRINTOUT_MODEL_H_
