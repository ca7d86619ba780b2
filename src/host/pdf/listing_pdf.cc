#include "host/pdf/listing_pdf.h"

#include <algorithm>
#include <vector>

#include "host/code_page_437.h"
#include "host/pdf/cairo_library.h"
#include "host/pdf/stream_pages.h"

namespace {

const char* const kFontFamily = "DejaVu Sans Mono";
constexpr double kMargin = 36;  // half an inch

// The code point of a glyph's UTF-8 text.
FcChar32 CodePoint(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  if (s[0] < 0x80) return s[0];
  if (s[0] < 0xe0) return ((s[0] & 0x1fu) << 6) | (s[1] & 0x3fu);
  return ((s[0] & 0x0fu) << 12) | ((s[1] & 0x3fu) << 6) | (s[2] & 0x3fu);
}

bool Blank(unsigned char code) { return code == 0 || code == ' ' || code == 255; }

// The installed DejaVu Sans Mono, checked to be that font and to have a
// glyph for every character: cairo's own font choice would quietly take
// another font.
FcPattern* FindFont(const CairoLibrary& l, std::string& reason) {
  if (!l.fc_init()) {
    reason = "fontconfig could not be initialised";
    return nullptr;
  }
  FcPattern* wanted = l.fc_name_parse(
      reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:style=Book"));
  if (!wanted) {
    reason = "fontconfig could not parse the font name";
    return nullptr;
  }
  l.fc_config_substitute(nullptr, wanted, FcMatchPattern);
  l.fc_default_substitute(wanted);
  FcResult result;
  FcPattern* found = l.fc_font_match(nullptr, wanted, &result);
  l.fc_pattern_destroy(wanted);
  FcChar8* family = nullptr;
  FcCharSet* chars = nullptr;
  bool ok = found &&
            l.fc_pattern_get_string(found, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(family)) == kFontFamily &&
            l.fc_pattern_get_char_set(found, FC_CHARSET, 0, &chars) == FcResultMatch;
  for (int code = 1; ok && code < 256; ++code)
    if (!Blank(static_cast<unsigned char>(code)))
      ok = l.fc_char_set_has_char(chars, CodePoint(Cp437Glyph(static_cast<unsigned char>(code))));
  if (!ok) {
    if (found) l.fc_pattern_destroy(found);
    reason = std::string("the font ") + kFontFamily +
             " is not installed (package fonts-dejavu-core)";
    return nullptr;
  }
  return found;
}

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct Grid {
  double left, top, pitch, line, ascent, font_size;
};

// The largest font whose 80 columns and `rows` lines fit within the
// margins; cells are the glyphs' own advance wide and the font's height
// high, so that box-drawing characters join.
Grid LayOut(const CairoLibrary& l, cairo_t* cr, PaperSize paper, size_t rows) {
  l.set_font_size(cr, 1);
  cairo_font_extents_t font;
  l.font_extents(cr, &font);
  cairo_text_extents_t zero;
  l.text_extents(cr, "0", &zero);
  const double width = paper.width - 2 * kMargin;
  const double height = paper.height - 2 * kMargin;
  const double size = std::min(width / (kListingColumns * zero.x_advance),
                               height / (static_cast<double>(rows) * (font.ascent + font.descent)));
  Grid grid;
  grid.font_size = size;
  grid.pitch = zero.x_advance * size;
  grid.line = (font.ascent + font.descent) * size;
  grid.ascent = font.ascent * size;
  grid.left = (paper.width - kListingColumns * grid.pitch) / 2;
  grid.top = kMargin;
  return grid;
}

void DrawPage(const CairoLibrary& l, cairo_t* cr, const Grid& grid, const StreamPage& page) {
  for (size_t row = 0; row < page.size(); ++row) {
    const std::string& cells = page[row];
    const double baseline = grid.top + static_cast<double>(row) * grid.line + grid.ascent;
    for (size_t column = 0; column < cells.size(); ++column) {
      const auto code = static_cast<unsigned char>(cells[column]);
      if (Blank(code)) continue;
      l.move_to(cr, grid.left + static_cast<double>(column) * grid.pitch, baseline);
      l.show_text(cr, Cp437Glyph(code));
    }
  }
  l.show_page(cr);
}

}  // namespace

bool RenderListingPdf(const std::string& stream, PaperSize paper,
                      const std::string& creation_date, std::string& pdf,
                      std::string& reason) {
  const CairoLibrary* library = LoadCairoLibrary(reason);
  if (!library) {
    reason = "cairo could not be loaded (package libcairo2): " + reason;
    return false;
  }
  const CairoLibrary& l = *library;
  const std::vector<StreamPage> pages = SplitStreamPages(stream, kListingColumns);
  if (pages.empty()) {
    reason = "the listing has no pages";
    return false;
  }
  size_t rows = kListingPageRows;
  for (const StreamPage& page : pages) rows = std::max(rows, page.size());

  FcPattern* font = FindFont(l, reason);
  if (!font) return false;
  // Where the font lies, for a message should it be damaged: fontconfig's
  // cache may list a file that no longer holds a font.
  FcChar8* font_file = nullptr;
  const std::string font_path =
      l.fc_pattern_get_string(font, FC_FILE, 0, &font_file) == FcResultMatch && font_file
          ? reinterpret_cast<const char*>(font_file)
          : "";
  cairo_font_face_t* face = l.ft_font_face_create_for_pattern(font);
  l.fc_pattern_destroy(font);  // the face keeps its own reference

  pdf.clear();
  cairo_surface_t* surface =
      l.pdf_surface_create_for_stream(AppendTo, &pdf, paper.width, paper.height);
  if (l.pdf_surface_set_metadata) {
    l.pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ZUNDREL");
    if (!creation_date.empty()) {
      l.pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, creation_date.c_str());
      l.pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, creation_date.c_str());
    }
  }
  cairo_t* cr = l.create(surface);
  l.set_font_face(cr, face);
  cairo_font_options_t* options = l.font_options_create();
  // Unhinted, so that every advance is the font's own and the grid exact.
  l.font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  l.font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  l.set_font_options(cr, options);
  l.font_options_destroy(options);
  l.set_source_rgb(cr, 0, 0, 0);

  const Grid grid = LayOut(l, cr, paper, rows);
  // The font's size is the first use of the font file: a file that cannot
  // be read shows here (cairo calls it running out of memory).
  const bool font_read = l.status(cr) == CAIRO_STATUS_SUCCESS && l.font_face_status(face) == CAIRO_STATUS_SUCCESS;
  l.set_font_size(cr, grid.font_size);
  for (const StreamPage& page : pages) {
    if (l.status(cr) != CAIRO_STATUS_SUCCESS) break;
    DrawPage(l, cr, grid, page);
  }
  cairo_status_t status = l.status(cr);
  if (status == CAIRO_STATUS_SUCCESS) status = l.font_face_status(face);
  l.destroy(cr);
  l.surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = l.surface_status(surface);
  l.surface_destroy(surface);
  l.font_face_destroy(face);
  if (!font_read) {
    reason = std::string("the font ") + kFontFamily + (font_path.empty() ? "" : " (" + font_path + ")") +
             " cannot be read: it is damaged or empty; reinstall the package fonts-dejavu-core";
    return false;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    reason = std::string("cairo failed: ") + l.status_to_string(status);
    return false;
  }
  return true;
}
