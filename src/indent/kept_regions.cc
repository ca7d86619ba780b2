#include "indent/kept_regions.h"

#include <string_view>

#include "base/ascii_case.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

// Takes `word` (in any letter case) off the front of `s`.
bool Take(std::string_view& s, std::string_view word) {
  if (s.size() < word.size() || !SameIgnoringCase(s.substr(0, word.size()), word)) return false;
  s.remove_prefix(word.size());
  return true;
}

}  // namespace

RegionMarker RegionMarkerOfComment(std::string_view comment) {
  std::string_view s = comment;
  if (!Take(s, "'") && !Take(s, "REM")) return RegionMarker::kNone;
  SkipBlanks(s);
  if (!Take(s, "zundrel") && !Take(s, "$FORMAT")) return RegionMarker::kNone;
  SkipBlanks(s);
  if (!Take(s, ":")) return RegionMarker::kNone;
  SkipBlanks(s);
  RegionMarker marker;
  if (Take(s, "off")) {
    marker = RegionMarker::kOff;
  } else if (Take(s, "on")) {
    marker = RegionMarker::kOn;
  } else {
    return RegionMarker::kNone;
  }
  SkipBlanks(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s.empty() ? marker : RegionMarker::kNone;
}
