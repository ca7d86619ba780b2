#include "lsp/json_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

char* WriteEscaped(char* out, std::string_view text) {
  ForEachEscapedPiece(text, [&](std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  });
  return out;
}

// The bytes AppendEscaped writes for `text`, counted without writing them.
size_t EscapedSize(std::string_view text) {
  // Most texts need no escape.
  if (byte_scan::FindJsonSpecial(text.data(), text.size()) == text.size()) return text.size();
  size_t size = 0;
  ForEachEscapedPiece(text, [&](std::string_view piece) { size += piece.size(); });
  return size;
}

size_t DigitsOf(size_t n) {
  size_t digits = 1;
  for (; n >= 10000; n /= 10000) digits += 4;
  return digits + (n >= 10) + (n >= 100) + (n >= 1000);
}

// `n` in decimal at `out`, two digits at a time from the last; the end.
char* WriteNumber(char* out, size_t n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* const end = out + DigitsOf(n);
  char* at = end;
  while (n >= 100) {
    const size_t pair = (n % 100) * 2;
    n /= 100;
    *--at = kPairs[pair + 1];
    *--at = kPairs[pair];
  }
  if (n >= 10) {
    *--at = kPairs[n * 2 + 1];
    *--at = kPairs[n * 2];
  } else {
    *--at = static_cast<char>('0' + n);
  }
  return end;
}

// The longest an escape makes a byte (a control character as \u00XX).
constexpr size_t kLongestEscape = 6;
// An edit's bytes but for its numbers and texts (as WriteBlanksEdit puts
// them), and the most its four numbers can take.
constexpr size_t kEditFixed = sizeof("{\"range\":{\"start\":{\"line\":,\"character\":},\"end\":{\"line\":,"
                                     "\"character\":}},\"newText\":\"\"}") - 1;
constexpr size_t kNumbersMost = 4 * 20;

// A piece of fixed text at `out`, of a size known when compiling (so the
// copy is a few moves); past it.
template <size_t N>
char* Put(char* out, const char (&piece)[N]) {
  std::memcpy(out, piece, N - 1);
  return out + N - 1;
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
  return kEditFixed + DigitsOf(from.line) + DigitsOf(from.character) + DigitsOf(to.line) + DigitsOf(to.character) +
         blanks + EscapedSize(text) + EscapedSize(more);
}

size_t MostBlanksEditSize(size_t blanks, size_t text_bytes) {
  return kEditFixed + kNumbersMost + blanks + kLongestEscape * text_bytes;
}

char* WriteBlanksEdit(char* out, TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more) {
  out = WriteNumber(Put(out, "{\"range\":{\"start\":{\"line\":"), from.line);
  out = WriteNumber(Put(out, ",\"character\":"), from.character);
  out = WriteNumber(Put(out, "},\"end\":{\"line\":"), to.line);
  out = WriteNumber(Put(out, ",\"character\":"), to.character);
  out = Put(out, "}},\"newText\":\"");
  std::memset(out, ' ', blanks);
  out += blanks;
  // The pieces escaped one by one: a line end or blanks never complete a
  // character the piece before leaves unfinished.
  out = WriteEscaped(out, text);
  out = WriteEscaped(out, more);
  return Put(out, "\"}");
}

void AppendBlanksEdit(std::string& out, TextPosition from, TextPosition to, size_t blanks, std::string_view text,
                      std::string_view more) {
  const size_t size = out.size();
  out.resize(size + MostBlanksEditSize(blanks, text.size() + more.size()));
  char* const end = WriteBlanksEdit(out.data() + size, from, to, blanks, text, more);
  out.resize(static_cast<size_t>(end - out.data()));
}
