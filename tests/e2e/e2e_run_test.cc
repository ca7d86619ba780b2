// The real binary against real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/binary_runner.h"
#include "support/printout_model.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\n";

// kSource formatted with `w` blanks a level.
std::string Formatted(int w) {
  return std::string(w, ' ') + "FOR i = 1 TO 3\r\n" + std::string(2 * w, ' ') +
         "PRINT i\r\n" + std::string(w, ' ') + "NEXT i\r\n";
}

}  // namespace

// The cases both builds share are in exe_cases_test.cc; these need the
// POSIX tools and print system.

// A printer command inherits the program's standard output: cat passes
// the printer stream to it.
TEST(EndToEnd, PrinterCommandSharesTheOutput) {
  using namespace printout;
  const std::string expected = ThreeLineListing("12/23/26");  // the epoch below
  TempDir dir;
  dir.Write("PROG.BAS", kSource);
  BinaryResult r = RunZundrel(dir.path, {"PROG", "2", "/P"},
                              {{"ZUNDREL_PRINTER", "|cat"}, {"PATH", "/usr/bin:/bin"},
                               {"SOURCE_DATE_EPOCH", "1798000000"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, expected);
}

TEST(EndToEnd, PrintQueueIsAskedForOnlyWhenPrinting) {
  for (bool print : {false, true}) {
    TempDir dir;
    dir.Write("PROG.BAS", kSource);
    const std::string bin = dir.path + "/bin";
    mkdir(bin.c_str(), 0755);
    dir.Write("bin/lpstat", "#!/bin/sh\necho asked >> \"" + dir.path + "/asked\"\n");
    dir.Write("bin/lp", "#!/bin/sh\ncat > /dev/null\n");
    chmod((bin + "/lpstat").c_str(), 0755);
    chmod((bin + "/lp").c_str(), 0755);
    std::vector<std::string> args = {"PROG"};
    if (print) args.push_back("/P");
    BinaryResult r = RunZundrel(dir.path, args, {{"PATH", bin + ":/usr/bin:/bin"}});
    EXPECT_EQ(r.status, print ? 1 : 0) << r.output;  // no queue named: no printer
    EXPECT_EQ(dir.Exists("asked"), print);
    EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  }
}
