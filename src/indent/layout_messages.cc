#include "indent/layout_messages.h"

std::string NestingMessage(const NestingBreak& at) {
  if (at.level < 0) return "nesting error: a block is closed that is not open";
  return "nesting error: " + std::to_string(at.level) +
         (at.level == 1 ? " block is" : " blocks are") + " still open at the end of the file";
}

std::string FormatErrorMessage(const FormatError& error) {
  if (error.kind == FormatError::kOverflow) return "indentation too deep (more than 32767 blanks)";
  if (error.kind == FormatError::kMeaningChanged)
    return "internal error: the layout would change more than blanks on this line";
  return "formatted line longer than 32767 characters";
}
