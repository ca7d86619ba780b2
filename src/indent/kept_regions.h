#ifndef ZUNDREL_INDENT_KEPT_REGIONS_H_
#define ZUNDREL_INDENT_KEPT_REGIONS_H_

#include <string_view>

#include "indent/line_reindenter.h"

// Regions of a program that the layout leaves as they are written: from a
// comment line `' zundrel: off` (or `REM zundrel: off`; the words in any
// letter case, blanks before, between and after them allowed) to a comment
// line `' zundrel: on`, or to the end of the file. Both marker lines belong
// to the region. An "off" inside a region and an "on" outside one are
// ordinary comment lines. QB64's own markers `'$FORMAT:OFF` and
// `'$FORMAT:ON` (also `REM $FORMAT:OFF`, in any letter case) do the same.

enum class KeptRegions {
  kNone,    // ' zundrel: off and on are comment lines like any other
  kMarked,  // the lines from ' zundrel: off to ' zundrel: on are kept as written
};

enum class RegionMarker { kNone, kOff, kOn };

// What a comment line's comment is to the regions.
RegionMarker RegionMarkerOfComment(std::string_view comment);

// What a line is to the regions. Only a comment line (no code) is a marker;
// REM is the keyword the line splitter knows, in upper case. Inline, as
// the layout asks for every line, and nearly every line is answered here.
inline RegionMarker RegionMarkerOf(const ClassifiedLine& line) {
  if (!line.parts.code.empty() || line.parts.comment.empty()) return RegionMarker::kNone;
  return RegionMarkerOfComment(line.parts.comment);
}

// Whether a line is written as it was, given whether a region is open
// before it (from what the line is to the regions); `in_region` then tells
// whether one is open after it.
inline bool KeptAsWritten(RegionMarker marker, bool& in_region) {
  if (in_region) {
    if (marker == RegionMarker::kOn) in_region = false;
    return true;
  }
  if (marker == RegionMarker::kOff) {
    in_region = true;
    return true;
  }
  return false;
}
inline bool KeptAsWritten(const ClassifiedLine& line, bool& in_region) {
  return KeptAsWritten(RegionMarkerOf(line), in_region);
}

#endif  // ZUNDREL_INDENT_KEPT_REGIONS_H_
