// The playground's engine and its C interface, natively: what each front
// door's text, diagnostics and view of changes are for small programs,
// from the layout rules written out here. (tests/web/engine_matches_native.cjs
// holds the WebAssembly build to the program itself on the corpus.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/playground_api.h"
#include "web/playground_format.h"

namespace {

const std::string kMarker = "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

std::string DiffOf(const PlaygroundResult& result) {
  std::string text;
  for (const PlaygroundDiffLine& line : result.diff) text += line.kind + line.text + "\n";
  return text;
}

struct Case {
  const char* name;
  PlaygroundMode mode;
  int indent;
  LineEndChoice ends;
  std::string source;
  std::string text;  // the front door's bytes
  std::string diff;
  std::vector<std::pair<size_t, std::string>> told;
  bool stopped;
};

TEST(PlaygroundFormat, EachFrontDoorsTextDiagnosticsAndChanges) {
  const std::string sub_open = "nesting error: SUB on line 1 is not closed before the end of the file";
  const std::string closed = "nesting error: a block is closed that is not open";
  const std::vector<Case> cases = {
      // The DOS run: one step in at the top, CR LF, a blank line as blanks
      // to the comment column (two at the top), the marker after a break.
      {"dos block", PlaygroundMode::kDos, 4, LineEndChoice::kKeep, "IF A THEN\nPRINT 1\nEND IF\n",
       "    IF A THEN\r\n        PRINT 1\r\n    END IF\r\n",
       "-IF A THEN\n+    IF A THEN\n-PRINT 1\n+        PRINT 1\n-END IF\n+    END IF\n", {}, false},
      {"dos break", PlaygroundMode::kDos, 2, LineEndChoice::kKeep, "NEXT\n\nPRINT\n",
       "NEXT\r\n" + kMarker + "\r\n  \r\n  PRINT\r\n",
       " NEXT\n+" + kMarker + "\n-\n+  \n-PRINT\n+  PRINT\n", {{1, closed}}, false},
      {"dos ctrl-z", PlaygroundMode::kDos, 4, LineEndChoice::kKeep, "PRINT\r\n\x1aold",
       "    PRINT\r\n\x1aold", "-PRINT\n+    PRINT\n", {}, false},
      // The run stops where the program would: the file is left as it was.
      {"dos empty", PlaygroundMode::kDos, 4, LineEndChoice::kKeep, "", "", "",
       {{0, "Input past end of file: the run stops and leaves the file as it was"}}, true},
      {"dos too long", PlaygroundMode::kDos, 4, LineEndChoice::kKeep, "PRINT\n" + std::string(33000, 'X') + "\n",
       "PRINT\n" + std::string(33000, 'X') + "\n", "",
       {{2, "Out of string space: the run stops at this line and leaves the file as it was"}}, true},
      // Tool mode: no line added, blank lines empty, the line end kept or chosen.
      {"tool open block", PlaygroundMode::kTool, 3, LineEndChoice::kKeep, "SUB A\n\n  X = 1\n",
       "SUB A\n\n      X = 1\n", " SUB A\n \n-  X = 1\n+      X = 1\n", {{3, sub_open}}, false},
      {"tool crlf", PlaygroundMode::kTool, 4, LineEndChoice::kCrLf, "PRINT\n", "    PRINT\r\n",
       "-PRINT\n+    PRINT\n", {}, false},
      {"tool same", PlaygroundMode::kTool, 4, LineEndChoice::kLf, "    PRINT\n", "    PRINT\n", "     PRINT\n", {},
       false},
      // A text that cannot be formatted tells only why, as tool mode does:
      // the top level is one step, so the second IF stands at 32768.
      {"tool too deep", PlaygroundMode::kTool, 16384, LineEndChoice::kKeep, "IF A THEN\nIF B THEN\nIF C THEN\nX\n",
       "IF A THEN\nIF B THEN\nIF C THEN\nX\n", "", {{2, "indentation too deep (more than 32767 blanks)"}}, true},
      {"tool nul", PlaygroundMode::kTool, 4, LineEndChoice::kKeep, std::string("PRINT\0\n", 7),
       std::string("PRINT\0\n", 7), "", {{0, "not a text file (NUL bytes); left as it was"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaygroundResult result = FormatInPlayground(c.source, {c.mode, c.indent, c.ends, KeywordCase::kKeep});
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(DiffOf(result), c.diff);
    EXPECT_EQ(result.stopped, c.stopped);
    std::vector<std::pair<size_t, std::string>> told;
    for (const PlaygroundDiagnostic& d : result.diagnostics) {
      told.emplace_back(d.line, d.message);
      EXPECT_EQ(d.stops, c.stopped && &d == &result.diagnostics.back());
    }
    EXPECT_EQ(told, c.told);
  }
}

TEST(PlaygroundApi, GivesTheResultAsThePageReadsIt) {
  const std::string source = "FOR I = 1 TO 2\nPRINT I\n";
  EXPECT_EQ(zundrel_format(source.data(), source.size(), kZundrelTool, 2, kZundrelLf, kZundrelAsTyped), 0);
  EXPECT_EQ(std::string(zundrel_text(), zundrel_text_size()), "  FOR I = 1 TO 2\n    PRINT I\n");
  EXPECT_STREQ(zundrel_diagnostics(), "2\t0\tnesting error: FOR on line 1 is not closed before the end of the file\n");
  EXPECT_EQ(std::string(zundrel_diff(), zundrel_diff_size()),
            "-FOR I = 1 TO 2\n+  FOR I = 1 TO 2\n-PRINT I\n+    PRINT I\n");
  // An indentation outside 1 to 32767 is taken as 4, as the DOS run takes
  // 0; the DOS run keeps every letter whatever the keyword case.
  EXPECT_EQ(zundrel_format(source.data(), source.size(), kZundrelDos, 0, kZundrelKeep, kZundrelUpper), 0);
  EXPECT_EQ(std::string(zundrel_text(), zundrel_text_size()),
            "    FOR I = 1 TO 2\r\n        PRINT I\r\n" + kMarker + "\r\n");
  // Tool mode's keyword case: whole keywords in code, not names or strings.
  const std::string cased = "for i = 1 to 2: print \"next\": next i\n";
  EXPECT_EQ(zundrel_format(cased.data(), cased.size(), kZundrelTool, 4, kZundrelKeep, kZundrelUpper), 0);
  EXPECT_EQ(std::string(zundrel_text(), zundrel_text_size()), "    FOR i = 1 TO 2: PRINT \"next\": NEXT i\n");
  EXPECT_EQ(zundrel_format(cased.data(), cased.size(), kZundrelTool, 4, kZundrelKeep, kZundrelCamel), 0);
  EXPECT_EQ(std::string(zundrel_text(), zundrel_text_size()), "    For i = 1 To 2: Print \"next\": Next i\n");
  EXPECT_EQ(zundrel_format("", 0, kZundrelDos, 4, kZundrelKeep, kZundrelAsTyped), 1);
  EXPECT_STREQ(zundrel_diagnostics(), "0\t1\tInput past end of file: the run stops and leaves the file as it was\n");
  EXPECT_STREQ(zundrel_version(), ZUNDREL_VERSION);
  // Code page 437's characters: a box corner, the last one (no-break space).
  EXPECT_STREQ(zundrel_cp437_character(0xC9), "\xe2\x95\x94");
  EXPECT_STREQ(zundrel_cp437_character(0xFF), "\xc2\xa0");
  EXPECT_STREQ(zundrel_cp437_character(256), "");
}

}  // namespace
