#ifndef ZUNDREL_DOS_PRINTER_STREAM_H_
#define ZUNDREL_DOS_PRINTER_STREAM_H_

#include <string>
#include <string_view>

// The column-counting rules of a printer line: automatic CR LF at the
// width, CR LF before a text that does not fit, tabbing. The bytes it
// produces are appended to `out`, whatever device later receives them.
// A width of 0 means unlimited, as for a text file.
struct PrinterStream {
  int width = 0;
  std::string out;

  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Tab(long n);
  // Characters on the current line.
  long Column();
  // Hands the bytes over: `out` is emptied, the column is kept.
  void TakeOut(std::string& bytes);

 private:
  void Put(char c);
  // Without a width the column matters only to Tab, so it is worked out
  // from the bytes after `settled_` when asked.
  void Settle();

  long column_ = 0;
  size_t settled_ = 0;
};

#endif  // ZUNDREL_DOS_PRINTER_STREAM_H_
