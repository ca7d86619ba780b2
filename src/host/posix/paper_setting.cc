#include "host/posix/paper_setting.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/ascii_case.h"

namespace {

struct NamedPaper {
  const char* name;  // lower case
  double width, height;
};

constexpr double kMm = 72 / 25.4;

const NamedPaper kPapers[] = {
    {"letter", 612, 792},         {"legal", 612, 1008},
    {"executive", 522, 756},      {"statement", 396, 612},
    {"tabloid", 792, 1224},       {"ledger", 792, 1224},
    {"a3", 297 * kMm, 420 * kMm}, {"a4", 210 * kMm, 297 * kMm},
    {"a5", 148 * kMm, 210 * kMm}, {"a6", 105 * kMm, 148 * kMm},
    {"b4", 250 * kMm, 353 * kMm}, {"b5", 176 * kMm, 250 * kMm},
    {"isob4", 250 * kMm, 353 * kMm}, {"isob5", 176 * kMm, 250 * kMm},
};

std::string Lower(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

// "210x297mm" or "8.5x11in" at the end of a PWG media name.
bool FromDimensions(const std::string& text, PaperSize& paper) {
  size_t x = text.find('x');
  if (x == std::string::npos || x == 0) return false;
  double unit = text.ends_with("mm") ? kMm : text.ends_with("in") ? 72 : 0;
  if (unit == 0) return false;
  char* end = nullptr;
  double w = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + x) return false;
  double h = std::strtod(text.c_str() + x + 1, &end);
  if (end != text.c_str() + text.size() - 2 || w <= 0 || h <= 0) return false;
  paper = {w * unit, h * unit};
  return true;
}

}  // namespace

bool PaperFromName(const std::string& raw_name, PaperSize& paper) {
  std::string name = Lower(raw_name);
  // A PPD's borderless or variant choices ("A4.Fullbleed") are that paper.
  if (size_t dot = name.find('.'); dot != std::string::npos && dot + 1 < name.size() &&
                                   name[dot + 1] >= 'a' && name[dot + 1] <= 'z')
    name.resize(dot);
  for (const NamedPaper& p : kPapers) {
    if (name == p.name) {
      paper = {p.width, p.height};
      return true;
    }
  }
  // PWG self-describing names: class_name_WxHunit.
  if (size_t last = name.rfind('_'); last != std::string::npos)
    return FromDimensions(name.substr(last + 1), paper);
  // A PPD's custom size in points: w612h792.
  if (name.size() > 3 && name[0] == 'w') {
    char* end = nullptr;
    double w = std::strtod(name.c_str() + 1, &end);
    if (*end == 'h') {
      char* stop = nullptr;
      double h = std::strtod(end + 1, &stop);
      if (*stop == '\0' && w > 0 && h > 0) {
        paper = {w, h};
        return true;
      }
    }
  }
  return false;
}

bool PaperFromOptions(const std::string& options, PaperSize& paper) {
  std::istringstream lines(options);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("PageSize/") && !line.starts_with("media/")) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream choices(line.substr(colon + 1));
    std::string choice;
    while (choices >> choice)
      if (choice[0] == '*') return PaperFromName(choice.substr(1), paper);
  }
  return false;
}

PaperSize SystemPaper() {
  PaperSize paper = kLetterPaper;
  if (const char* env = std::getenv("PAPERSIZE"); env && *env) {
    if (PaperFromName(env, paper)) return paper;
    return kLetterPaper;
  }
  const char* file = std::getenv("PAPERCONF");
  std::ifstream in(file && *file ? file : "/etc/papersize");
  std::string word;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    if (!(words >> word) || word[0] == '#') continue;
    if (PaperFromName(word, paper)) return paper;
    break;
  }
  return kLetterPaper;
}
