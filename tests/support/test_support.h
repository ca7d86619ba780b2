#ifndef ZUNDREL_TESTS_SUPPORT_TEST_SUPPORT_H_
#define ZUNDREL_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "fakes/fake_machine.h"

// One whole run of the program on a fake machine, kept for inspection.
struct FakeRun {
  FakeMachine fake;
  std::unique_ptr<Dos> dos;
  int status = -1;

  // Runs the program with the given words after its name.
  int Run(const std::string& arguments);
  // The 25 rows of the screen, trailing blanks removed.
  std::vector<std::string> Rows() const;
};

// Trailing blanks removed.
std::string TrimRight(const std::string& text);

// A screen described by its non-empty rows: {row, column, text}.
struct Placed {
  int row;
  int column;
  std::string text;
};
std::vector<std::string> ScreenOf(const std::vector<Placed>& placed);

// CR LF after every line.
std::string CrLf(const std::vector<std::string>& lines);

// Compares two texts that may be megabytes long: a failure names their
// sizes, an FNV-1a digest of each and the first line that differs, never
// the whole texts. Use as EXPECT_TRUE(SameBytes(actual, expected)).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// At most the first `limit` bytes of a program's output, for a message.
std::string Excerpt(const std::string& output, size_t limit = 2000);

#endif  // ZUNDREL_TESTS_SUPPORT_TEST_SUPPORT_H_
