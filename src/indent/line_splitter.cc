#include "indent/line_splitter.h"

#include "indent/line_scan.h"

LineParts SplitCodeAndComment(std::string_view line, SourceReading reading) {
  LineParts parts;
  if (reading == SourceReading::kStructure)
    line_scan::SplitLineInto<true>(line, parts);
  else
    line_scan::SplitLineInto<false>(line, parts);
  return parts;
}
