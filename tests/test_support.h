#ifndef ZUNDREL_TESTS_TEST_SUPPORT_H_
#define ZUNDREL_TESTS_TEST_SUPPORT_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/fake/fake_machine.h"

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

#endif  // ZUNDREL_TESTS_TEST_SUPPORT_H_
