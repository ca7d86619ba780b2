#ifndef ZUNDREL_TESTS_FUZZ_FUZZ_TARGETS_H_
#define ZUNDREL_TESTS_FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Each target takes one input and returns what property it broke, or an
// empty text. The fuzzers abort on a broken property; the regression test
// runs the kept inputs through the same targets.
std::string FuzzTextReader(const uint8_t* data, size_t size);
std::string FuzzCommandTail(const uint8_t* data, size_t size);
std::string FuzzFormatPass(const uint8_t* data, size_t size);
// The language server's message reader, and the server behind it: the
// first byte picks how many bytes a read hands out, the rest is the input.
std::string FuzzLspMessages(const uint8_t* data, size_t size);
// One program through every front door (the DOS run, tool mode on a file
// and on standard input, the language server): the first byte picks the
// keyword case and the width. None may find its layout changed beyond
// blanks and keyword case; tool mode's text keeps every line's text apart
// from blanks, its case differs from keep's only in letter case, and a
// second run changes nothing.
std::string FuzzFrontDoors(const uint8_t* data, size_t size);

#endif  // ZUNDREL_TESTS_FUZZ_FUZZ_TARGETS_H_
