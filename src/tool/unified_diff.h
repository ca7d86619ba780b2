#ifndef ZUNDREL_TOOL_UNIFIED_DIFF_H_
#define ZUNDREL_TOOL_UNIFIED_DIFF_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A unified diff ("--- NAME", "+++ NAME", "@@" hunks with `context` lines
// of context) between two texts of the same number of lines whose line k
// pair up: `changed[k]` tells whether line k differs. A changed line shows
// as removed and added even when only its line end changed, since lines are
// shown without their line ends. Empty when no line changed.
std::string UnifiedDiff(std::string_view name, const std::vector<std::string>& old_lines,
                        const std::vector<std::string>& new_lines,
                        const std::vector<bool>& changed, size_t context = 3);

#endif  // ZUNDREL_TOOL_UNIFIED_DIFF_H_
