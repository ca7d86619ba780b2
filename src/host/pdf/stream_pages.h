#ifndef ZUNDREL_HOST_PDF_STREAM_PAGES_H_
#define ZUNDREL_HOST_PDF_STREAM_PAGES_H_

#include <string>
#include <vector>

// The printer stream laid out as a printer lays it out: pages of rows of
// code page 437 cells. A form feed starts a new page at its first column,
// a line feed the next row, a carriage return goes back to the first column
// (a later character takes the cell), and a character beyond the last
// column goes on at the start of the next row, as at the end of a carriage. Every other byte,
// the codes below 32 included, is a character with a glyph of its own.
// A page with nothing printed on it is a page only between two form feeds:
// the form feed before the first line and the line ends after the last form
// feed make none. Rows keep their trailing blanks only as far as written.
using StreamPage = std::vector<std::string>;

std::vector<StreamPage> SplitStreamPages(const std::string& stream, size_t columns);

#endif  // ZUNDREL_HOST_PDF_STREAM_PAGES_H_
