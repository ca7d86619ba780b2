#include "settings/line_ends.h"

std::string_view KeptLineEnd(std::string_view text) {
  // A CR starts the line end: CR LF where an LF follows (NULs between them
  // do not count), else a CR alone.
  size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\r\n";
  if (text[end] == '\n') return "\n";
  const size_t next = text.find_first_not_of('\0', end + 1);
  return next != std::string_view::npos && text[next] != '\n' ? "\r" : "\r\n";
}

std::string_view LineEndFor(LineEndChoice choice, std::string_view text) {
  switch (choice) {
    case LineEndChoice::kCrLf: return "\r\n";
    case LineEndChoice::kLf: return "\n";
    case LineEndChoice::kKeep:
    default: return KeptLineEnd(text);
  }
}
