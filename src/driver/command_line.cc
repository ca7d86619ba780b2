#include "driver/command_line.h"

#include "base/basic_number.h"
#include "driver/word_helpers.h"

namespace {
constexpr const char* kWordDelimiters = " ,";
}

bool HasSwitch(const std::string& tail, const std::string& name) {
  std::string rest = tail;
  const std::string file_word = NextWord(rest, kWordDelimiters);
  if (file_word == "/H" || file_word == "/P")
    return tail.find(name) != std::string::npos;
  // Only what follows the file word and its delimiters is searched.
  return rest.find(name) != std::string::npos;
}

std::string BaseNameOf(const std::string& file_word) {
  size_t component = file_word.find_last_of("\\/:");
  size_t start = component == std::string::npos ? 0 : component + 1;
  size_t dot = file_word.rfind('.');
  if (dot == std::string::npos || dot < start) return file_word;
  return file_word.substr(0, dot);
}

std::string TypedBaseName(const std::string& arguments) {
  // The tail as CommandTail cuts it, its letters left as they are.
  std::string tail = arguments.substr(0, arguments.find_first_of(std::string("\r\0", 2)));
  const size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? "" : tail.substr(start);
  return BaseNameOf(NextWord(tail, kWordDelimiters));
}

RunOptions ParseCommandLine(const std::string& tail) {
  RunOptions options;
  std::string copy = tail;
  const std::string file_word = NextWord(copy, kWordDelimiters);
  options.base_name = BaseNameOf(file_word);
  const std::string indentation_word = NextWord(copy, kWordDelimiters);
  int width = RoundToInteger16(LeadingNumber(indentation_word));
  options.indent_width = static_cast<int16_t>(width < 1 ? 4 : width);
  options.print = HasSwitch(tail, "/P");
  return options;
}

std::string DashedWordWarning(const std::vector<std::string>& words) {
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].rfind("--", 0) != 0) continue;
    return "zundrel: warning: '" + words[i] + "' after the file name is no option of tool mode: the DOS "
           "command line formats '" + words[0] + "' as ever; for tool mode give the options first and the "
           "file after --: zundrel " + words[i] + " -- " + words[0] + "\n";
  }
  return "";
}
