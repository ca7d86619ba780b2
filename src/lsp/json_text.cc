#include "lsp/json_text.h"

#include <algorithm>
#include <charconv>

#include "base/byte_scan.h"
#include "lsp/utf8_text.h"

namespace {

// `text` escaped for a JSON string, without the quotes, handed to
// `piece` in order: runs of bytes that go as they are, and the escapes.
template <typename Piece>
void ForEachEscapedPiece(std::string_view text, Piece piece) {
  static const char kHex[] = "0123456789abcdef";
  size_t plain = 0;  // where the run of bytes that go as they are starts
  for (size_t at = 0; at < text.size();) {
    // The bytes that go as they are, many at a time.
    at += byte_scan::FindJsonSpecial(text.data() + at, text.size() - at);
    if (at == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const Utf8Character character = NextCharacter(text, at);
      if (!(character.code == 0xFFFD && character.end == at + 1)) {
        at = character.end;
        continue;
      }
    }
    if (at > plain) piece(text.substr(plain, at - plain));
    if (c == '"') {
      piece("\\\"");
    } else if (c == '\\') {
      piece("\\\\");
    } else if (c == '\n') {
      piece("\\n");
    } else if (c == '\r') {
      piece("\\r");
    } else if (c == '\t') {
      piece("\\t");
    } else if (c < 0x20) {
      const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      piece(std::string_view(escape, sizeof escape));
    } else {
      piece("\xEF\xBF\xBD");  // U+FFFD
    }
    ++at;
    plain = at;
  }
  if (plain < text.size()) piece(text.substr(plain));
}

void AppendEscaped(std::string& out, std::string_view text) {
  ForEachEscapedPiece(text, [&](std::string_view piece) { out.append(piece); });
}

// The bytes AppendEscaped writes for `text`, counted without writing them.
size_t EscapedSize(std::string_view text) {
  size_t size = 0;
  ForEachEscapedPiece(text, [&](std::string_view piece) { size += piece.size(); });
  return size;
}

size_t DigitsOf(size_t n) {
  size_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  AppendEscaped(out, text);
  out += '"';
}

void AppendNumber(std::string& out, size_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void AppendPosition(std::string& out, TextPosition at) {
  out += "{\"line\":";
  AppendNumber(out, at.line);
  out += ",\"character\":";
  AppendNumber(out, at.character);
  out += '}';
}

void AppendRange(std::string& out, TextPosition from, TextPosition to) {
  out += "{\"start\":";
  AppendPosition(out, from);
  out += ",\"end\":";
  AppendPosition(out, to);
  out += '}';
}

void AppendEdit(std::string& out, TextPosition from, TextPosition to, std::string_view text,
                std::string_view more) {
  AppendBlanksEdit(out, from, to, 0, text, more);
}

size_t BlanksEditSize(TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more) {
  // {"range":{"start":{"line":L,"character":C},"end":{"line":L,"character":C}},"newText":"..."}
  constexpr size_t kFixed = sizeof("{\"range\":{\"start\":{\"line\":,\"character\":},\"end\":{\"line\":,"
                                   "\"character\":}},\"newText\":\"\"}") - 1;
  return kFixed + DigitsOf(from.line) + DigitsOf(from.character) + DigitsOf(to.line) + DigitsOf(to.character) +
         blanks + EscapedSize(text) + EscapedSize(more);
}

void AppendBlanksEdit(std::string& out, TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more) {
  // The range and the start of the new text, put together in one buffer
  // and appended at once: an answer can hold an edit for every line.
  static constexpr std::string_view kPieces[] = {"{\"range\":{\"start\":{\"line\":", ",\"character\":",
                                                 "},\"end\":{\"line\":", ",\"character\":",
                                                 "}},\"newText\":\""};
  char head[128];
  char* at = head;
  const size_t numbers[] = {from.line, from.character, to.line, to.character};
  for (size_t i = 0; i < 4; ++i) {
    at = std::copy(kPieces[i].begin(), kPieces[i].end(), at);
    at = std::to_chars(at, head + sizeof head, numbers[i]).ptr;
  }
  at = std::copy(kPieces[4].begin(), kPieces[4].end(), at);
  out.append(head, at);
  out.append(blanks, ' ');
  // The pieces escaped one by one: a line end or blanks never complete a
  // character the piece before leaves unfinished.
  AppendEscaped(out, text);
  AppendEscaped(out, more);
  out += "\"}";
}
