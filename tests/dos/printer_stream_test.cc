#include "dos/printer_stream.h"

#include <gtest/gtest.h>

#include "dos/number_text.h"

TEST(PrinterStream, LineEndsAtTheWidth) {
  struct Case {
    size_t length;
    std::string expected;
  } cases[] = {
      {0, "\r\n"},
      {79, std::string(79, 'x') + "\r\n"},
      {80, std::string(80, 'x') + "\r\n\r\n"},
      {81, std::string(80, 'x') + "\r\nx\r\n"},
      {160, std::string(80, 'x') + "\r\n" + std::string(80, 'x') + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    PrinterStream p;
    p.width = 80;
    p.WriteLine(std::string(c.length, 'x'));
    EXPECT_EQ(p.out, c.expected) << c.length;
    EXPECT_EQ(p.Column(), 0);
  }
}

TEST(PrinterStream, TextThatDoesNotFitStartsANewLine) {
  PrinterStream p;
  p.width = 80;
  p.Write(std::string(75, 'a'));
  p.Write("123456");
  EXPECT_EQ(p.out, std::string(75, 'a') + "\r\n123456");
  EXPECT_EQ(p.Column(), 6);
}

TEST(PrinterStream, Tab) {
  for (auto [standing, expected] :
       {std::pair<int, std::string>{74, ""}, {76, "\r\n" + std::string(74, ' ')},
        {10, std::string(64, ' ')}}) {
    PrinterStream p;
    p.width = 80;
    p.Write(std::string(standing, 'a'));
    p.out.clear();
    p.Tab(75);
    EXPECT_EQ(p.out, expected) << standing;
  }
  PrinterStream p;
  p.width = 80;
  p.Tab(-5);
  EXPECT_EQ(p.out, "");
}

TEST(PrinterStream, FormFeedAndBackspaceAndCarriageReturn) {
  PrinterStream p;
  p.width = 80;
  p.WriteLine("\f");
  EXPECT_EQ(p.out, "\f\r\n");
  p.Write("ab\b");
  EXPECT_EQ(p.Column(), 1);
  p.Write("\r");
  EXPECT_EQ(p.Column(), 0);
}

TEST(NumberText, Formats) {
  EXPECT_EQ(NumberText(3), " 3");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(FormatNumber3(1), "  1");
  EXPECT_EQ(FormatNumber3(999), "999");
  EXPECT_EQ(FormatNumber3(1000), "%1000");
}
