#include "web/playground_api.h"

#include <string>
#include <string_view>

#include "base/program_version.h"
#include "host/code_page_437.h"
#include "web/playground_format.h"

namespace {

// The last call's result, in the shape the page reads it.
struct Answer {
  std::string text;
  std::string diagnostics;
  std::string diff;
};

Answer& Last() {
  static Answer answer;
  return answer;
}

LineEndChoice LineEndsOf(int line_ends) {
  if (line_ends == kZundrelCrLf) return LineEndChoice::kCrLf;
  if (line_ends == kZundrelLf) return LineEndChoice::kLf;
  return LineEndChoice::kKeep;
}

KeywordCase KeywordCaseOf(int keyword_case) {
  if (keyword_case == kZundrelUpper) return KeywordCase::kUpper;
  if (keyword_case == kZundrelLower) return KeywordCase::kLower;
  if (keyword_case == kZundrelCamel) return KeywordCase::kCamel;
  return KeywordCase::kKeep;
}

}  // namespace

extern "C" {

int zundrel_format(const char* source, size_t size, int mode, int indent_width, int line_ends,
                   int keyword_case) {
  PlaygroundOptions options;
  options.mode = mode == kZundrelTool ? PlaygroundMode::kTool : PlaygroundMode::kDos;
  options.indent_width = indent_width >= 1 && indent_width <= 32767 ? indent_width : 4;
  options.line_ends = LineEndsOf(line_ends);
  options.keyword_case = KeywordCaseOf(keyword_case);
  PlaygroundResult result = FormatInPlayground(std::string_view(source, size), options);
  Answer& answer = Last();
  answer.text = std::move(result.text);
  answer.diagnostics.clear();
  for (const PlaygroundDiagnostic& diagnostic : result.diagnostics) {
    answer.diagnostics += std::to_string(diagnostic.line) + '\t' + (diagnostic.stops ? '1' : '0') + '\t' +
                          diagnostic.message + '\n';
  }
  answer.diff.clear();
  for (const PlaygroundDiffLine& line : result.diff) {
    answer.diff += line.kind;
    answer.diff += line.text;
    answer.diff += '\n';
  }
  return result.stopped ? 1 : 0;
}

const char* zundrel_text() { return Last().text.c_str(); }
size_t zundrel_text_size() { return Last().text.size(); }
const char* zundrel_diagnostics() { return Last().diagnostics.c_str(); }
const char* zundrel_diff() { return Last().diff.c_str(); }
size_t zundrel_diff_size() { return Last().diff.size(); }
const char* zundrel_version() { return kProgramVersion; }

const char* zundrel_cp437_character(int code) {
  if (code < 0 || code > 255) return "";
  return Cp437Glyph(static_cast<unsigned char>(code));
}

}  // extern "C"
