#ifndef ZUNDREL_HOST_PDF_LISTING_PDF_H_
#define ZUNDREL_HOST_PDF_LISTING_PDF_H_

#include <string>

// A sheet of paper in PostScript points (1/72 inch), portrait.
struct PaperSize {
  double width;
  double height;
};

constexpr PaperSize kLetterPaper{612, 792};

// The rows a listing page is laid out for: 11 inches at 6 lines per inch.
constexpr size_t kListingPageRows = 66;
constexpr size_t kListingColumns = 80;

// Draws the printer stream (code page 437, CR LF, form feeds) as a PDF,
// page for page (see SplitStreamPages): each cell of an 80-column grid
// holds its character's own glyph from DejaVu Sans Mono, embedded as a
// subset with its Unicode mapping so that the text can be searched and
// copied. The grid has room for the listing's page length (or a longer
// page of the stream) and is centred on the paper within half-inch
// margins. `creation_date` ("YYYY-MM-DDThh:mm:ss", UTC, or empty for
// cairo's own) is the document's date: with a fixed date the same stream
// gives the same bytes.
// Returns false, with the reason in `reason` and `pdf` not to be used, when
// cairo, fontconfig or the font is missing or cairo fails.
bool RenderListingPdf(const std::string& stream, PaperSize paper,
                      const std::string& creation_date, std::string& pdf,
                      std::string& reason);

#endif  // ZUNDREL_HOST_PDF_LISTING_PDF_H_
