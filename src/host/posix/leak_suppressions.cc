// What LeakSanitizer is told to pass over: memory the libraries keep that
// is theirs to free. There is one such list in a process, so it lives here,
// built into each program (not into a library, where it could be left out).
#if defined(__SANITIZE_ADDRESS__)
// FcInit keeps a few hundred bytes that LeakSanitizer reports at exit even
// in a program that does nothing else. The EditorConfig library (0.12.6)
// keeps the memory of each .editorconfig it fails to parse, which the
// settings backend meets once a malformed file. (Neither library has the
// symbols to name a narrower frame.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so.1\nleak:libeditorconfig.so\n";
}
// Quietly, as the run's standard error is its own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
