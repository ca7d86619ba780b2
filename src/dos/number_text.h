#ifndef ZUNDREL_DOS_NUMBER_TEXT_H_
#define ZUNDREL_DOS_NUMBER_TEXT_H_

#include <string>

// x with a leading blank when x >= 0, with "-" when negative.
std::string NumberText(long x);
// x right-aligned in three columns; wider values whole behind a "%".
std::string FormatNumber3(long x);

#endif  // ZUNDREL_DOS_NUMBER_TEXT_H_
