#include "dos/number_text.h"

std::string NumberText(long x) {
  std::string text = x >= 0 ? " " : "";
  text += std::to_string(x);
  return text;
}

std::string FormatNumber3(long x) {
  std::string digits = std::to_string(x);
  if (digits.size() > 3) return "%" + digits;
  return std::string(3 - digits.size(), ' ') + digits;
}
