/*
 * Appends laid-out text to out while column tracks the position on the line, so each call
 * continues where the last one stopped.
 */
#include "platform/printer_stream.h"

void PrinterStream::Put(char c) {
  out += c;
  unsigned char code = static_cast<unsigned char>(c);
  if (code >= 32) {
    ++column;
    if (width > 0 && column == width) {
      out += "\r\n";
      column = 0;
    }
  } else if (code == 13) {
    column = 0;
  } else if (code == 8 && column > 0) {
    --column;
  }
}

void PrinterStream::Write(std::string_view text) {
  // At width 80 and column 75, six characters start a new line but five stay; at column 0 a longer
  // text is left for Put to wrap.
  if (width > 0 && column != 0 &&
      static_cast<long>(text.size()) > width - column) {
    out += "\r\n";
    column = 0;
  }
  if (width == 0) {
    // A file line has no width: only the counter needs care, and the
    // common case is plain text.
    out.append(text.data(), text.size());
    for (char c : text) {
      unsigned char code = static_cast<unsigned char>(c);
      if (code >= 32)
        ++column;
      else if (code == 13)
        column = 0;
      else if (code == 8 && column > 0)
        --column;
    }
    return;
  }
  for (char c : text) Put(c);
}

void PrinterStream::WriteLine(std::string_view text) {
  Write(text);
  out += "\r\n";
  column = 0;
}

void PrinterStream::Tab(long n) {
  if (n < 1) n = 1;
  // Already past n: at width 0 and column 10, Tab(5) breaks the line, then pads four blanks.
  if (column + 1 > n) {
    out += "\r\n";
    column = 0;
  }
  while (column + 1 < n) Put(' ');
}
