#ifndef ZUNDREL_LISTING_TABLE_OF_CONTENTS_H_
#define ZUNDREL_LISTING_TABLE_OF_CONTENTS_H_

#include <string>

#include "listing/listing_printer.h"

// Appends an entry line (text, full stops to column 74, the page in three
// columns) and a separator line to the contents file, open as file 2.
void WriteTocEntry(Printout& out, const std::string& text, long page);

// Starts a contents page: the page header and the heading.
void PrintTocHeader(Printout& out);

// Prints the contents pages from the contents file, deletes the file and
// ends the run.
[[noreturn]] void PrintTableOfContents(Printout& out);

#endif  // ZUNDREL_LISTING_TABLE_OF_CONTENTS_H_
