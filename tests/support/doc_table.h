#ifndef ZUNDREL_TESTS_SUPPORT_DOC_TABLE_H_
#define ZUNDREL_TESTS_SUPPORT_DOC_TABLE_H_

#include <string>

// Tables in docs/ are written by the tests that try their cases. A test
// compares the table it builds with the committed file and fails when they
// differ; ZUNDREL_UPDATE_DOCS=1 writes the file instead, unless a check of
// the test has failed already.
// Returns an empty text when all is well, else what is wrong.
std::string CheckDocument(const std::string& relative_path, const std::string& text);

#endif  // ZUNDREL_TESTS_SUPPORT_DOC_TABLE_H_
