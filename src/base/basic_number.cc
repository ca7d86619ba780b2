#include "base/basic_number.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_error.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double RadixNumber(std::string_view digits, int radix) {
  unsigned long long value = 0;
  bool any = false;
  for (char c : digits) {
    int d;
    if (IsDigit(c))
      d = c - '0';
    else if (radix == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (radix == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      break;
    if (d >= radix) break;
    value = value * radix + d;
    any = true;
    if (value > 0xFFFFFFFFull) throw RunError{kOverflow};
  }
  if (!any) return 0;
  // BASIC keeps up to 16 bits as a signed integer and up to 32 as a long.
  if (value <= 0xFFFF) return static_cast<int16_t>(value);
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

double LeadingNumber(std::string_view word) {
  if (word.size() >= 2 && word[0] == '&') {
    char kind = word[1];
    if (kind == 'H' || kind == 'h') return RadixNumber(word.substr(2), 16);
    if (kind == 'O' || kind == 'o') return RadixNumber(word.substr(2), 8);
    if (IsDigit(kind)) return RadixNumber(word.substr(1), 8);
    return 0;
  }
  size_t i = 0;
  std::string text;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) text += word[i++];
  size_t digits = 0;
  while (i < word.size() && IsDigit(word[i])) text += word[i++], ++digits;
  if (i < word.size() && word[i] == '.') {
    text += word[i++];
    while (i < word.size() && IsDigit(word[i])) text += word[i++], ++digits;
  }
  if (digits == 0) return 0;
  if (i < word.size() &&
      (word[i] == 'E' || word[i] == 'e' || word[i] == 'D' || word[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < word.size() && (word[j] == '+' || word[j] == '-'))
      exponent += word[j++];
    size_t exponent_digits = 0;
    while (j < word.size() && IsDigit(word[j]))
      exponent += word[j++], ++exponent_digits;
    if (exponent_digits > 0) text += exponent;
  }
  double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) throw RunError{kOverflow};
  return value;
}

int RoundToInteger16(double x) {
  double rounded = std::nearbyint(x);  // the default mode rounds halves to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw RunError{kOverflow};
  return static_cast<int>(rounded);
}
