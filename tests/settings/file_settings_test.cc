// What a front door takes from a file's project settings: the width and
// the line ends, what it says of values it cannot use, and the command
// line first. The settings come from the fake host's table.
#include "settings/file_settings.h"

#include <gtest/gtest.h>

#include "fakes/fake_project_settings.h"

namespace {

TEST(FileSettings, ValuesOfTheTwoSettings) {
  struct Case {
    std::map<std::string, std::string> properties;
    std::optional<int> width;
    std::optional<LineEndChoice> ends;
    std::string problem;  // after "f.bas: .editorconfig: "
  };
  const std::vector<Case> cases = {
      {{}, {}, {}, ""},
      {{{"indent_size", "2"}, {"end_of_line", "crlf"}}, 2, LineEndChoice::kCrLf, ""},
      {{{"indent_size", "32767"}, {"end_of_line", "lf"}}, 32767, LineEndChoice::kLf, ""},
      {{{"indent_size", "tab"}, {"tab_width", "3"}}, 3, {}, ""},
      {{{"indent_size", "tab"}}, {}, {}, "indent_size = tab without a tab_width; not used"},
      {{{"indent_size", "tab"}, {"tab_width", "x"}}, {}, {}, "tab_width = x is not a number of blanks from 1 to 32767; not used"},
      {{{"indent_size", "unset"}, {"end_of_line", "unset"}}, {}, {}, ""},
      {{{"indent_size", ""}, {"end_of_line", ""}}, {}, {}, ""},
      {{{"indent_size", "0"}}, {}, {}, "indent_size = 0 is not a number of blanks from 1 to 32767; not used"},
      {{{"indent_size", "-2"}}, {}, {}, "indent_size = -2 is not a number of blanks from 1 to 32767; not used"},
      {{{"indent_size", "2.5"}}, {}, {}, "indent_size = 2.5 is not a number of blanks from 1 to 32767; not used"},
      {{{"indent_size", "32768"}}, {}, {}, "indent_size = 32768 is not a number of blanks from 1 to 32767; not used"},
      {{{"indent_size", "99999999999"}}, {}, {}, "indent_size = 99999999999 is not a number of blanks from 1 to 32767; not used"},
      {{{"end_of_line", "cr"}}, {}, {}, "end_of_line = cr is not supported (only lf and crlf); not used"},
      {{{"end_of_line", "lf crlf"}}, {}, {}, "end_of_line = lf crlf is not lf or crlf; not used"},
  };
  for (const Case& c : cases) {
    const ProjectChoices choices = ChoicesOf({c.properties, "", ""}, "f.bas");
    EXPECT_EQ(choices.indent_width, c.width);
    EXPECT_EQ(choices.line_ends, c.ends);
    ASSERT_EQ(choices.problems.size(), c.problem.empty() ? 0u : 1u);
    if (!c.problem.empty()) {
      EXPECT_EQ(choices.problems[0].message, "f.bas: .editorconfig: " + c.problem);
    }
  }
}

TEST(FileSettings, CommandLineFirstAndEachProblemOnce) {
  FakeProjectSettings project;
  project.by_path["a.bas"] = {{{"indent_size", "2"}, {"end_of_line", "crlf"}}, "", ""};
  project.by_path["b.bas"] = {{{"indent_size", "x"}, {"end_of_line", "cr"}}, "", ""};
  project.by_path["c.bas"] = project.by_path["b.bas"];
  project.by_path["d.bas"] = {{}, "/p/.editorconfig", "line 3 is wrong"};
  project.by_path["e.bas"] = project.by_path["d.bas"];

  FileSettings none(&project, {});
  FileSettings::Chosen a = none.For("a.bas", "a.bas");
  EXPECT_EQ(a.indent_width, 2);
  EXPECT_EQ(a.line_ends, LineEndChoice::kCrLf);
  FileSettings::Chosen b = none.For("b.bas", "b.bas");
  EXPECT_EQ(b.indent_width, 4);
  EXPECT_EQ(b.line_ends, LineEndChoice::kKeep);
  EXPECT_EQ(b.messages, (std::vector<std::string>{
                            "b.bas: .editorconfig: indent_size = x is not a number of blanks from 1 to 32767; not used",
                            "b.bas: .editorconfig: end_of_line = cr is not supported (only lf and crlf); not used"}));
  EXPECT_TRUE(none.For("c.bas", "c.bas").messages.empty());
  EXPECT_EQ(none.For("d.bas", "d.bas").messages, (std::vector<std::string>{"/p/.editorconfig: line 3 is wrong"}));
  EXPECT_TRUE(none.For("e.bas", "e.bas").messages.empty());

  FileSettings width(&project, {.indent_width = 7, .indent_given = true});
  a = width.For("a.bas", "a.bas");
  EXPECT_EQ(a.indent_width, 7);
  EXPECT_EQ(a.line_ends, LineEndChoice::kCrLf);
  // The width of the command line: a wrong indent_size is not looked at.
  EXPECT_EQ(width.For("b.bas", "b.bas").messages,
            (std::vector<std::string>{"b.bas: .editorconfig: end_of_line = cr is not supported (only lf and crlf); not used"}));

  FileSettings ends(&project, {.line_ends = LineEndChoice::kLf, .line_ends_given = true});
  a = ends.For("a.bas", "a.bas");
  EXPECT_EQ(a.indent_width, 2);
  EXPECT_EQ(a.line_ends, LineEndChoice::kLf);

  // Width and line ends on the command line: the project is still asked,
  // for the keyword case.
  project.asked.clear();
  FileSettings two(&project, {.indent_width = 3, .indent_given = true, .line_ends_given = true});
  EXPECT_EQ(two.For("a.bas", "a.bas").indent_width, 3);
  EXPECT_FALSE(project.asked.empty());

  // All three on the command line: the project is not asked at all.
  project.asked.clear();
  FileSettings both(&project, {.indent_width = 3,
                               .indent_given = true,
                               .line_ends_given = true,
                               .keyword_case = KeywordCase::kUpper,
                               .keyword_case_given = true});
  a = both.For("a.bas", "a.bas");
  EXPECT_EQ(a.indent_width, 3);
  EXPECT_EQ(a.line_ends, LineEndChoice::kKeep);
  EXPECT_EQ(a.keyword_case, KeywordCase::kUpper);
  EXPECT_TRUE(project.asked.empty());

  // No project settings at all.
  FileSettings host_without(nullptr, {});
  EXPECT_EQ(host_without.For("a.bas", "a.bas").indent_width, 4);
}

}  // namespace
