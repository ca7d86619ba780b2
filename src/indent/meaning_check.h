#ifndef ZUNDREL_INDENT_MEANING_CHECK_H_
#define ZUNDREL_INDENT_MEANING_CHECK_H_

#include <cstddef>
#include <string_view>

// The promise every layout keeps, checked on each line before it is put
// out: the laid-out line holds the source line's bytes other than blanks
// and tabs, all of them and in the same order. Where a keyword case was
// asked for, a letter may also differ in case, but only inside a word of
// the keyword table (indent/keyword_case.h), outside strings, and after an
// apostrophe only in a metacommand ($INCLUDE). It looks at the two lines
// alone, not at how the layout cut them, so a fault of the layout cannot
// hide from it. One pass over the bytes, eight at a time where they agree.
bool KeepsMeaning(std::string_view source, std::string_view laid_out, bool keyword_case_asked);

// A seam for the tests, to make the layout wrong on purpose and see that
// the check stops it: when set, each laid-out line (not a marker line) is
// handed to it, with its length and the index of its source line among
// the lines laid out, before it is checked. The program never sets it.
using LayoutFaultForTests = void (*)(char* line, size_t& length, size_t index);
extern LayoutFaultForTests g_layout_fault_for_tests;

#endif  // ZUNDREL_INDENT_MEANING_CHECK_H_
