#ifndef ZUNDREL_LISTING_TABLE_OF_CONTENTS_H_
#define ZUNDREL_LISTING_TABLE_OF_CONTENTS_H_

#include <string>

class DosFiles;
struct Printout;

// The contents file's lines for one entry: the text, full stops to column
// 74, the page in three columns; then a separator line.
std::string TocEntryLine(const std::string& text, long page);
extern const char* const kTocSeparatorLine;

// Prints the contents pages from the contents file, open for writing as
// `file_number`, which it closes, reads back and deletes.
void PrintTableOfContents(Printout& out, DosFiles& files, int file_number);

#endif  // ZUNDREL_LISTING_TABLE_OF_CONTENTS_H_
