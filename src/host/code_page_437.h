#ifndef ZUNDREL_HOST_CODE_PAGE_437_H_
#define ZUNDREL_HOST_CODE_PAGE_437_H_

#include <string>

// The glyph a screen cell shows for a code page 437 character, as UTF-8.
// Codes below 32 are the PC's symbols (smiley, card suits, arrows ...),
// not controls: the screen model has already acted on the controls.
const char* Cp437Glyph(unsigned char code);

// A whole text in UTF-8, for plain-text output of the screen.
std::string Cp437ToUtf8(const std::string& text);

#endif  // ZUNDREL_HOST_CODE_PAGE_437_H_
