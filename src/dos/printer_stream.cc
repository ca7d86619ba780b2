#include "dos/printer_stream.h"

#include <cstring>

void PrinterStream::Settle() {
  const char* data = out.data();
  for (size_t i = settled_; i < out.size(); ++i) {
    unsigned char code = static_cast<unsigned char>(data[i]);
    if (code >= 32)
      ++column_;
    else if (code == 13)
      column_ = 0;
    else if (code == 8 && column_ > 0)
      --column_;
  }
  settled_ = out.size();
}

long PrinterStream::Column() {
  Settle();
  return column_;
}

void PrinterStream::TakeOut(std::string& bytes) {
  Settle();
  bytes.swap(out);
  out.clear();
  settled_ = 0;
}

void PrinterStream::Put(char c) {
  out += c;
  unsigned char code = static_cast<unsigned char>(c);
  if (code >= 32) {
    ++column_;
    if (width > 0 && column_ == width) {
      out += "\r\n";
      column_ = 0;
    }
  } else if (code == 13) {
    column_ = 0;
  } else if (code == 8 && column_ > 0) {
    --column_;
  }
  settled_ = out.size();
}

void PrinterStream::Write(std::string_view text) {
  if (width == 0) {
    out.append(text.data(), text.size());
    return;
  }
  if (column_ != 0 && static_cast<long>(text.size()) > width - column_) {
    out += "\r\n";
    column_ = 0;
  }
  for (char c : text) Put(c);
}

void PrinterStream::WriteLine(std::string_view text) {
  if (width == 0)
    out.append(text.data(), text.size());  // a text file's line: nothing to count
  else
    Write(text);
  out.append("\r\n", 2);
  column_ = 0;
  settled_ = out.size();
}

void PrinterStream::Tab(long n) {
  if (n < 1) n = 1;
  Settle();
  if (column_ + 1 > n) {
    out += "\r\n";
    column_ = 0;
  }
  while (column_ + 1 < n) Put(' ');
  settled_ = out.size();
}
