#ifndef ZUNDREL_BASE_BASIC_NUMBER_H_
#define ZUNDREL_BASE_BASIC_NUMBER_H_

#include <string_view>

// The number a word begins with, as BASIC reads it: a decimal number with
// optional sign, fraction and E or D exponent, or &H hexadecimal, &O or &
// octal; 0 when the word does not begin with a number. RunError 6 when
// the value is too large for BASIC to hold.
double LeadingNumber(std::string_view word);

// The whole number nearest to x, halves to the even neighbour, as a 16-bit
// integer. RunError 6 outside -32768..32767.
int RoundToInteger16(double x);

#endif  // ZUNDREL_BASE_BASIC_NUMBER_H_
