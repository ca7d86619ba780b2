#include "settings/line_ends.h"

std::string_view KeptLineEnd(std::string_view text) {
  // A CR starts the line end whether an LF follows or not (CR LF, or CR
  // alone), and NULs between them do not count.
  size_t end = text.find_first_of("\r\n");
  if (end != std::string_view::npos && text[end] == '\n') return "\n";
  return "\r\n";
}

std::string_view LineEndFor(LineEndChoice choice, std::string_view text) {
  switch (choice) {
    case LineEndChoice::kCrLf: return "\r\n";
    case LineEndChoice::kLf: return "\n";
    case LineEndChoice::kKeep:
    default: return KeptLineEnd(text);
  }
}
