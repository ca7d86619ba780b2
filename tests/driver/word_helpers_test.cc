#include "driver/word_helpers.h"

#include <gtest/gtest.h>

TEST(NextWord, TakesOneWordAndItsDelimiters) {
  struct Case {
    std::string text, word, rest;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"ABC", "ABC", ""},
      {"  ABC", "ABC", ""},
      {"ABC   ,", "ABC", ""},
      {"ABC , DEF GHI", "ABC", "DEF GHI"},
      {",,A,,B", "A", "B"},
      {"A.BAS 2 /P", "A.BAS", "2 /P"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(NextWord(text, " ,"), c.word) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(NextWord, SuccessiveCallsWalkTheWords) {
  std::string text = "A.BAS 2 /P";
  std::vector<std::string> words;
  for (int i = 0; i < 4; ++i) words.push_back(NextWord(text, " ,"));
  EXPECT_EQ(words, (std::vector<std::string>{"A.BAS", "2", "/P", ""}));
  EXPECT_EQ(text, "");
}

TEST(NextWord, EmptySetMakesTheWholeTextOneWord) {
  std::string text = " a, b ";
  EXPECT_EQ(NextWord(text, ""), " a, b ");
  EXPECT_EQ(text, "");
}
