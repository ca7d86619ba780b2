#ifndef ZUNDREL_DRIVER_WORD_HELPERS_H_
#define ZUNDREL_DRIVER_WORD_HELPERS_H_

#include <string>
#include <string_view>

// Takes the next word off the front of `text` and returns it: runs of
// `delimiters` before, between and after words count as one separator.
// The word is empty once the words are used up; `text` keeps what follows
// the word and its delimiters.
std::string NextWord(std::string& text, std::string_view delimiters);

#endif  // ZUNDREL_DRIVER_WORD_HELPERS_H_
