#ifndef ZUNDREL_LISTING_LISTING_PRINTER_H_
#define ZUNDREL_LISTING_LISTING_PRINTER_H_

#include <cstdint>
#include <string>

struct Dos;

// The number of printers an equipment word reports.
int CountPrinters(uint16_t equipment_word);

// Prints the formatted program NAME.BAS page by page, a new page for
// every SUB and FUNCTION, then the table of contents, showing the pages on
// the printing screen. NAME.TOC holds the contents meanwhile and is
// deleted at the end. Every file is closed when it returns.
void PrintListing(Dos& dos, const std::string& base_name);

#endif  // ZUNDREL_LISTING_LISTING_PRINTER_H_
