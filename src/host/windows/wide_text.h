#ifndef ZUNDREL_HOST_WINDOWS_WIDE_TEXT_H_
#define ZUNDREL_HOST_WINDOWS_WIDE_TEXT_H_

#include <string>

// The program's text is UTF-8 (paths, words of the command line, glyphs);
// Win32 takes and gives UTF-16.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

#endif  // ZUNDREL_HOST_WINDOWS_WIDE_TEXT_H_
