#ifndef ZUNDREL_INDENT_KEPT_REGIONS_H_
#define ZUNDREL_INDENT_KEPT_REGIONS_H_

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

// What a line is to the regions. Only a comment line (no code) is a marker;
// REM is the keyword the line splitter knows, in upper case.
RegionMarker RegionMarkerOf(const ClassifiedLine& line);

// Whether a line is written as it was, given whether a region is open
// before it; `in_region` then tells whether one is open after it.
bool KeptAsWritten(const ClassifiedLine& line, bool& in_region);

#endif  // ZUNDREL_INDENT_KEPT_REGIONS_H_
