#ifndef ZUNDREL_DRIVER_WORD_HELPERS_H_
#define ZUNDREL_DRIVER_WORD_HELPERS_H_

#include <string>
#include <string_view>

// Takes the next word off the front of `text`: runs of `delimiters` before,
// between and after words count as one separator. `word` is empty once the
// words are used up; `text` keeps what follows the word and its delimiters.
void NextWord(std::string& text, std::string_view delimiters,
              std::string& word);

#endif  // ZUNDREL_DRIVER_WORD_HELPERS_H_
