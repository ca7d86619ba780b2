// A message's JSON as the server reads it: a long string decoded where it
// lies and handed over without a copy, against nlohmann::json::parse of
// the same text (the model), which decodes and checks every string itself.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lsp/json_moving_parse.h"
#include "lsp/json_string_decode.h"

namespace {

// What the model makes of `characters` between quotes: the string, or
// nothing when they are no JSON string's. A quote after an even number of
// backslashes would end the string before them: they are none.
std::optional<std::string> ModelDecode(const std::string& characters) {
  size_t backslashes = 0;
  for (char c : characters) {
    if (c == '"' && backslashes % 2 == 0) return std::nullopt;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  const Json parsed = Json::parse("\"" + characters + "\"", nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed.get<std::string>();
}

std::optional<std::string> Decoded(std::string characters) {
  const std::optional<size_t> size = DecodeJsonStringInPlace(characters.data(), characters.size());
  if (!size) return std::nullopt;
  return characters.substr(0, *size);
}

}  // namespace

TEST(LspJsonString, DecodedInPlaceAsAJsonReaderDecodes) {
  const std::vector<std::string> cases = {
      "", "plain", "a\\\"b", "\\\\", "\\/", "\\b\\f\\n\\r\\t", "\\u0041\\u00e9\\u00E9\\u20ac",
      "\\u0000",                    // a NUL, escaped: allowed
      "\\ud83d\\ude00",             // a surrogate pair: U+1F600
      "\\uD83D\\uDE00x",
      "\\ud83d",                    // a high surrogate alone
      "\\ud83dx",                   // ... followed by something else
      "\\ud83d\\u0041",             // ... by an escape that is no low surrogate
      "\\ude00",                    // a low surrogate alone
      "\\u12", "\\u12g4", "\\x", "\\", "a\\",  // cut short, not hex, unknown
      "\t", "a\nb", std::string(1, '\0'), "\x1f", "\x7f",  // raw control characters (DEL is none)
      "\"",                                              // a quote not escaped
      "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",    // well-formed UTF-8
      "\xc3", "\xe2\x82", "\xf0\x9f\x98",                // cut short
      "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xf0\x80\x80\x80",  // overlong
      "\xed\xa0\x80",                                    // a surrogate in UTF-8
      "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff",    // past U+10FFFF
      "\x80", "\xbf",                                    // a continuation byte alone
  };
  for (const std::string& characters : cases) {
    // After 0 to 9 plain bytes, so that a case falls at every place of an
    // eight-byte step, and with plain bytes after it.
    for (size_t before = 0; before <= 9; ++before) {
      const std::string text = std::string(before, 'p') + characters + "tail";
      SCOPED_TRACE(testing::PrintToString(text));
      EXPECT_EQ(Decoded(text), ModelDecode(text));
    }
  }
  // Every lead byte with every second byte, alone and with two
  // continuation bytes after them; every byte after a backslash.
  for (int lead = 0; lead < 256; ++lead) {
    for (int second = 0; second < 256; ++second) {
      for (const char* tail : {"", "\x80\x80"}) {
        const std::string text = std::string(1, static_cast<char>(lead)) + static_cast<char>(second) + tail;
        ASSERT_EQ(Decoded(text), ModelDecode(text)) << testing::PrintToString(text);
      }
    }
    const std::string escape = std::string("\\") + static_cast<char>(lead) + "0041";
    ASSERT_EQ(Decoded(escape), ModelDecode(escape)) << testing::PrintToString(escape);
  }
}

// The message's longest string, when long, is decoded in the message's
// own buffer, which becomes the string in the tree; the tree is the one the
// model reads, and a message the model finds no JSON is none here either.
TEST(LspJsonString, LongStringHandedOverAsParsed) {
  // A long text with every kind of escape and raw UTF-8 in it.
  std::string text;
  while (text.size() < kLongString + 100)
    text += "PRINT \\\"\\u00e9\\ud83d\\ude00 \xc3\xa9\\\" ' \\\\ back\\/slash\\t\\r\\n";
  const std::string odd = text + "\\\\";       // ends in an escaped backslash
  const std::string quote = text + "\\\\\\\"";  // ... then an escaped quote
  const std::string open = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":"
                           "{\"uri\":\"file:///a.bas\",\"version\":1,\"text\":\"";
  struct Case {
    const char* name;
    std::string message;
    bool json;
  };
  const std::vector<Case> cases = {
      {"didOpen", open + text + "\"}}}", true},
      {"ending in an escaped backslash", open + odd + "\"}}}", true},
      {"ending in an escaped quote", open + quote + "\"}}}", true},
      {"a key", "{\"a\":\"x\",\"" + text + "\":[\"y\",\"z\"]}", true},
      {"among strings before and after", "[\"a\",{\"b\":\"c\",\"d\":[\"" + text + "\",\"e\"]},\"f\"]", true},
      {"the whole message", "\"" + text + "\"", true},
      {"two long strings", "[\"" + text + "\",\"" + odd + "\"]", true},
      {"a raw control character", open + text + "\x01\"}}}", false},
      {"a lone surrogate", open + text + "\\ud800\"}}}", false},
      {"ill-formed UTF-8", open + text + "\xc0\xaf\"}}}", false},
      {"not closed", open + text, false},
      {"not closed after an escaped quote", open + text + "\\\"}}}", false},
      {"the rest no JSON: a comma too many", open + text + "\",}}}", false},
      {"the rest no JSON: something after", open + text + "\"}}} x", false},
      {"the rest no JSON: before it", "{\"a\" \"" + text + "\"}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json model = Json::parse(c.message, nullptr, false);
    ASSERT_EQ(model.is_discarded(), !c.json);
    std::string message = c.message;
    const Json parsed = ParseMovingStrings(std::move(message));
    ASSERT_EQ(parsed.is_discarded(), model.is_discarded());
    if (c.json) {
      EXPECT_TRUE(parsed == model);
    }
  }
  // The text is the message's own buffer: never copied.
  std::string message = open + text + "\"}}}";
  const char* const buffer = message.data();
  const Json parsed = ParseMovingStrings(std::move(message));
  EXPECT_EQ(parsed["params"]["textDocument"]["text"].get_ref<const std::string&>().data(), buffer);
}
