#include "tool/unified_diff.h"

#include <algorithm>

namespace {

// "N" for one line, "N,COUNT" otherwise, N counted from 1.
std::string Range(size_t start, size_t count) {
  std::string out = std::to_string(start + 1);
  if (count != 1) {
    out += ',';
    out += std::to_string(count);
  }
  return out;
}

void AddLine(std::string& out, char sign, const std::string& line) {
  out += sign;
  out += line;
  out += '\n';
}

}  // namespace

std::string UnifiedDiff(std::string_view name, const std::vector<std::string>& old_lines,
                        const std::vector<std::string>& new_lines,
                        const std::vector<bool>& changed, size_t context) {
  const size_t n = changed.size();
  std::string out;
  size_t k = 0;
  while (k < n) {
    if (!changed[k]) {
      ++k;
      continue;
    }
    // A hunk from the first change, taking in every later change with at
    // most two contexts of unchanged lines between it and the one before.
    size_t last = k;
    for (size_t j = k + 1; j < n && j <= last + 2 * context + 1; ++j)
      if (changed[j]) last = j;
    const size_t begin = k > context ? k - context : 0;
    const size_t end = std::min(n, last + 1 + context);
    if (out.empty()) {
      out += "--- " + std::string(name) + "\n";
      out += "+++ " + std::string(name) + "\n";
    }
    out += "@@ -" + Range(begin, end - begin) + " +" + Range(begin, end - begin) + " @@\n";
    size_t i = begin;
    while (i < end) {
      if (!changed[i]) {
        AddLine(out, ' ', old_lines[i]);
        ++i;
        continue;
      }
      size_t run_end = i;
      while (run_end < end && changed[run_end]) ++run_end;
      for (size_t r = i; r < run_end; ++r) AddLine(out, '-', old_lines[r]);
      for (size_t r = i; r < run_end; ++r) AddLine(out, '+', new_lines[r]);
      i = run_end;
    }
    k = end;
  }
  return out;
}
