#include "lsp/editor_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "base/ascii_case.h"
#include "host/code_page_437.h"
#include "lsp/utf8_text.h"

namespace {

// A character with no byte in code page 437; a byte of the upper half,
// which no rule of the layout looks at (the square, 254).
constexpr unsigned char kStandIn = 0xFE;

// The upper half of code page 437, looked up by character.
const std::unordered_map<char32_t, unsigned char>& UpperHalf() {
  static const std::unordered_map<char32_t, unsigned char> table = [] {
    std::unordered_map<char32_t, unsigned char> map;
    for (int code = 0x80; code <= 0xFF; ++code) {
      const char* glyph = Cp437Glyph(static_cast<unsigned char>(code));
      map.emplace(NextCharacter(std::string_view(glyph, std::strlen(glyph)), 0).code,
                  static_cast<unsigned char>(code));
    }
    return map;
  }();
  return table;
}

unsigned char EngineByte(char32_t code) {
  if (code < 0x80) return static_cast<unsigned char>(code);
  const auto& table = UpperHalf();
  const auto found = table.find(code);
  return found == table.end() ? kStandIn : found->second;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string EngineBytesOf(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size());
  for (size_t at = 0; at < line.size();) {
    const Utf8Character c = NextCharacter(line, at);
    // A byte that is no well-formed character stands for itself.
    bytes += c.end == at + 1 && c.code == 0xFFFD ? line[at] : static_cast<char>(EngineByte(c.code));
    at = c.end;
  }
  return bytes;
}

std::optional<std::string> EditorTextOf(std::string_view laid_out, std::string_view line) {
  std::string text;
  text.reserve(line.size() + laid_out.size() / 4);
  size_t at = 0;  // in `line`
  for (char byte : laid_out) {
    if (IsBlank(byte)) {
      text += byte;
      continue;
    }
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return std::nullopt;
    const Utf8Character c = NextCharacter(line, at);
    const char expected =
        c.end == at + 1 && c.code == 0xFFFD ? line[at] : static_cast<char>(EngineByte(c.code));
    if (expected == byte) {
      text.append(line.substr(at, c.end - at));
    } else if (IsAsciiLetter(byte) && UpperAscii(byte) == UpperAscii(expected)) {
      text += byte;  // a keyword's letter in the case asked for
    } else {
      return std::nullopt;
    }
    at = c.end;
  }
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at != line.size()) return std::nullopt;
  return text;
}
