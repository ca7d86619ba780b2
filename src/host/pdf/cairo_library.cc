#include "host/pdf/cairo_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

class Loader {
 public:
  bool Open(const char* name) {
    // Kept open for the rest of the run: cairo's and fontconfig's caches
    // hang from their own globals.
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) Fail();
    return handle_ != nullptr;
  }
  template <typename F>
  void Find(F& function, const char* symbol, bool required = true) {
    function = reinterpret_cast<F>(dlsym(handle_, symbol));
    if (!function && required && reason_.empty())
      reason_ = std::string(symbol) + " is missing from the library";
  }
  const std::string& reason() const { return reason_; }

 private:
  void Fail() {
    const char* error = dlerror();
    if (reason_.empty()) reason_ = error ? error : "a library could not be loaded";
  }
  void* handle_ = nullptr;
  std::string reason_;
};

CairoLibrary library;
std::string load_failure;

void Load() {
  Loader cairo;
  CairoLibrary& l = library;
  if (cairo.Open("libcairo.so.2")) {
    cairo.Find(l.pdf_surface_create_for_stream, "cairo_pdf_surface_create_for_stream");
    cairo.Find(l.surface_status, "cairo_surface_status");
    cairo.Find(l.surface_finish, "cairo_surface_finish");
    cairo.Find(l.surface_destroy, "cairo_surface_destroy");
    cairo.Find(l.create, "cairo_create");
    cairo.Find(l.destroy, "cairo_destroy");
    cairo.Find(l.status, "cairo_status");
    cairo.Find(l.status_to_string, "cairo_status_to_string");
    cairo.Find(l.set_source_rgb, "cairo_set_source_rgb");
    cairo.Find(l.set_font_face, "cairo_set_font_face");
    cairo.Find(l.set_font_size, "cairo_set_font_size");
    cairo.Find(l.font_options_create, "cairo_font_options_create");
    cairo.Find(l.font_options_set_hint_metrics, "cairo_font_options_set_hint_metrics");
    cairo.Find(l.font_options_set_hint_style, "cairo_font_options_set_hint_style");
    cairo.Find(l.font_options_destroy, "cairo_font_options_destroy");
    cairo.Find(l.set_font_options, "cairo_set_font_options");
    cairo.Find(l.font_extents, "cairo_font_extents");
    cairo.Find(l.text_extents, "cairo_text_extents");
    cairo.Find(l.move_to, "cairo_move_to");
    cairo.Find(l.show_text, "cairo_show_text");
    cairo.Find(l.show_page, "cairo_show_page");
    cairo.Find(l.font_face_status, "cairo_font_face_status");
    cairo.Find(l.font_face_destroy, "cairo_font_face_destroy");
    cairo.Find(l.ft_font_face_create_for_pattern, "cairo_ft_font_face_create_for_pattern");
    cairo.Find(l.pdf_surface_set_metadata, "cairo_pdf_surface_set_metadata", false);
  }
  if (!cairo.reason().empty()) {
    load_failure = cairo.reason();
    return;
  }
  Loader fc;
  if (fc.Open("libfontconfig.so.1")) {
    fc.Find(l.fc_init, "FcInit");
    fc.Find(l.fc_name_parse, "FcNameParse");
    fc.Find(l.fc_config_substitute, "FcConfigSubstitute");
    fc.Find(l.fc_default_substitute, "FcDefaultSubstitute");
    fc.Find(l.fc_font_match, "FcFontMatch");
    fc.Find(l.fc_pattern_get_string, "FcPatternGetString");
    fc.Find(l.fc_pattern_get_char_set, "FcPatternGetCharSet");
    fc.Find(l.fc_char_set_has_char, "FcCharSetHasChar");
    fc.Find(l.fc_pattern_destroy, "FcPatternDestroy");
  }
  load_failure = fc.reason();
}

}  // namespace

const CairoLibrary* LoadCairoLibrary(std::string& reason) {
  static std::once_flag once;
  std::call_once(once, Load);
  if (!load_failure.empty()) {
    reason = load_failure;
    return nullptr;
  }
  return &library;
}

// The leak checker is told of fontconfig's leak in
// host/posix/leak_suppressions.cc.
