#include "driver/word_helpers.h"

std::string NextWord(std::string& text, std::string_view delimiters) {
  std::string word;
  size_t i = text.find_first_not_of(delimiters);
  if (i == std::string::npos) {
    text.clear();
    return word;
  }
  size_t j = text.find_first_of(delimiters, i);
  if (j == std::string::npos) {
    word = text.substr(i);
    text.clear();
    return word;
  }
  word = text.substr(i, j - i);
  size_t k = text.find_first_not_of(delimiters, j);
  if (k == std::string::npos)
    text.clear();
  else
    text.erase(0, k);
  return word;
}
