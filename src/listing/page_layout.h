#ifndef ZUNDREL_LISTING_PAGE_LAYOUT_H_
#define ZUNDREL_LISTING_PAGE_LAYOUT_H_

#include <functional>
#include <string>

class DosPrinter;

extern const char* const kPrinterRule;
extern const char* const kFooterLine;

// The pages of one printout: each starts with a form feed and a header
// (file name, date, page number, rule) and ends, after row 62, with a rule
// and the credit line.
struct Printout {
  DosPrinter& printer;
  // Today's date as "MM-DD-YYYY", for each header.
  std::function<std::string()> today;
  std::string base_name;
  int page_number = 0;
  // The row the next printed row will occupy, row 1 being the empty row
  // after the form feed.
  int row_counter = 0;
};

void PrintPageHeader(Printout& out);
// Counts a printed row; after the last body row the page is finished and
// the next one started.
void CountPrintedRow(Printout& out);
// Blank rows up to the last body row, the rule and the credit line.
void FinishPage(Printout& out, int last_row);
// Prints the text with a line end so that its middle character (the
// right one of two) stands in `column`.
void CenterOnPrinter(Printout& out, int column, const std::string& text);

#endif  // ZUNDREL_LISTING_PAGE_LAYOUT_H_
