/*
 * Checks that NextWord puts the text before the first space into word.
 */
#include "driver/word_helpers.h"

#include <gtest/gtest.h>

TEST(NextWord, Placeholder) {
  std::string text = "A.BAS 2 /P", word;
  NextWord(text, " ,", word);
  EXPECT_EQ(word, "A.BAS");
}
