#ifndef ZUNDREL_HOST_PDF_CAIRO_LIBRARY_H_
#define ZUNDREL_HOST_PDF_CAIRO_LIBRARY_H_

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>

// The few functions of cairo and fontconfig the PDF listing uses, looked up
// when a PDF is first made. Linked into the program, these libraries (and
// the X11, font and image libraries they need) would be loaded by every
// run, printing or not; loaded here they cost only the runs that print.
struct CairoLibrary {
  decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream;
  decltype(&cairo_surface_status) surface_status;
  decltype(&cairo_surface_finish) surface_finish;
  decltype(&cairo_surface_destroy) surface_destroy;
  decltype(&cairo_create) create;
  decltype(&cairo_destroy) destroy;
  decltype(&cairo_status) status;
  decltype(&cairo_status_to_string) status_to_string;
  decltype(&cairo_set_source_rgb) set_source_rgb;
  decltype(&cairo_set_font_face) set_font_face;
  decltype(&cairo_set_font_size) set_font_size;
  decltype(&cairo_font_options_create) font_options_create;
  decltype(&cairo_font_options_set_hint_metrics) font_options_set_hint_metrics;
  decltype(&cairo_font_options_set_hint_style) font_options_set_hint_style;
  decltype(&cairo_font_options_destroy) font_options_destroy;
  decltype(&cairo_set_font_options) set_font_options;
  decltype(&cairo_font_extents) font_extents;
  decltype(&cairo_text_extents) text_extents;
  decltype(&cairo_move_to) move_to;
  decltype(&cairo_show_text) show_text;
  decltype(&cairo_show_page) show_page;
  decltype(&cairo_font_face_status) font_face_status;
  decltype(&cairo_font_face_destroy) font_face_destroy;
  // From cairo-ft.h, which would need FreeType's headers for nothing else.
  cairo_font_face_t* (*ft_font_face_create_for_pattern)(FcPattern*);
  // Absent before cairo 1.16; the PDF is made without its dates then.
  decltype(&cairo_pdf_surface_set_metadata) pdf_surface_set_metadata;

  decltype(&FcInit) fc_init;
  decltype(&FcNameParse) fc_name_parse;
  decltype(&FcConfigSubstitute) fc_config_substitute;
  decltype(&FcDefaultSubstitute) fc_default_substitute;
  decltype(&FcFontMatch) fc_font_match;
  decltype(&FcPatternGetString) fc_pattern_get_string;
  decltype(&FcPatternGetCharSet) fc_pattern_get_char_set;
  decltype(&FcCharSetHasChar) fc_char_set_has_char;
  decltype(&FcPatternDestroy) fc_pattern_destroy;
};

// The libraries, loaded once and kept for the rest of the run; null, with
// the reason ("libcairo.so.2: cannot open shared object file ..."), when
// one of them or one of its functions is missing.
const CairoLibrary* LoadCairoLibrary(std::string& reason);

#endif  // ZUNDREL_HOST_PDF_CAIRO_LIBRARY_H_
