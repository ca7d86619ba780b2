#ifndef ZUNDREL_INDENT_KEPT_REGIONS_H_
#define ZUNDREL_INDENT_KEPT_REGIONS_H_

#include "indent/line_reindenter.h"

// Regions of a program that the layout leaves as they are written: from a
// comment line `' zundrel: off` (or `REM zundrel: off`; the words in any
// letter case, blanks before, between and after them allowed) to a comment
// line `' zundrel: on`, or to the end of the file. Both marker lines belong
// to the region. An "off" inside a region and an "on" outside one are
// ordinary comment lines.

enum class RegionMarker { kNone, kOff, kOn };

// What a line is to the regions. Only a comment line (no code) is a marker;
// REM is the keyword the line splitter knows, in upper case.
RegionMarker RegionMarkerOf(const ClassifiedLine& line);

// Whether a line is written as it was, given whether a region is open
// before it; `in_region` then tells whether one is open after it.
bool KeptAsWritten(const ClassifiedLine& line, bool& in_region);

// What a run of lines does to the regions, for either state before it:
// runs add up in order, as LevelShift does for the level, so that each part
// of a file knows whether it starts inside a region once the parts before
// it are classified.
struct RegionShift {
  bool after_outside = false;  // open after the run, when none was before it
  bool after_inside = true;    // open after the run, when one was before it

  void Add(const ClassifiedLine& line) {
    KeptAsWritten(line, after_outside);
    KeptAsWritten(line, after_inside);
  }
  bool After(bool in_region_before) const { return in_region_before ? after_inside : after_outside; }
};

#endif  // ZUNDREL_INDENT_KEPT_REGIONS_H_
