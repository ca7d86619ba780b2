#ifndef ZUNDREL_PLATFORM_PRINTER_STREAM_H_
#define ZUNDREL_PLATFORM_PRINTER_STREAM_H_

#include <string>
#include <string_view>

// The column-counting rules of a printer line: automatic CR LF at the
// width, CR LF before a text that does not fit, tabbing. The bytes it
// produces are appended to `out`, whatever device later receives them.
// A width of 0 means unlimited, as for a text file.
struct PrinterStream {
  int width = 0;
  long column = 0;  // characters on the current line
  std::string out;

  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Tab(long n);

 private:
  void Put(char c);
};

#endif  // ZUNDREL_PLATFORM_PRINTER_STREAM_H_
