#include "fuzz/fuzz_targets.h"

#include <string_view>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "dos/dos.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "fakes/fake_machine.h"
#include "support/text_kept.h"

std::string FuzzTextReader(const uint8_t* data, size_t size) {
  MemoryFileSystem files;
  files.Put("F", std::string(reinterpret_cast<const char*>(data), size));
  TextReader reader(ReadsFrom(files, files.OpenRead("F")));
  // A second reader gives each line as a view; both must agree.
  TextReader viewer(ReadsFrom(files, files.OpenRead("F")));
  std::string line;
  size_t lines = 0;
  while (!reader.AtEnd()) {
    if (viewer.AtEnd()) return "the view reader ended early";
    try {
      reader.ReadLine(line);
    } catch (const RunError& e) {
      if (e.number != kOutOfStringSpace) return "unexpected run error " + std::to_string(e.number);
      try {
        viewer.NextLine();
        return "the view reader took a line that is too long";
      } catch (const RunError& v) {
        if (v.number != e.number) return "the view reader raised another error";
      }
      return "";
    }
    if (viewer.NextLine() != line) return "the view reader cut another line";
    if (line.size() > TextReader::kLongestLine) return "line longer than the longest text";
    if (line.find_first_of(std::string("\r\n\0\x1a", 4)) != std::string::npos)
      return "line end, NUL or Ctrl-Z inside a line";
    if (++lines > size + 1) return "more lines than bytes";
  }
  if (!viewer.AtEnd()) return "the view reader has lines left";
  return "";
}

std::string FuzzCommandTail(const uint8_t* data, size_t size) {
  FakeMachine fake;
  fake.arguments.assign(reinterpret_cast<const char*>(data), size);
  std::string tail = CommandTail(fake.arguments);
  if (!tail.empty() && tail[0] == ' ') return "tail begins with a blank";
  for (char c : tail)
    if (c >= 'a' && c <= 'z') return "tail not upper-cased";
  try {
    RunOptions options = ParseCommandLine(tail);
    if (options.indent_width < 1) return "indentation below 1";
    if (options.print != HasSwitch(tail, "/P")) return "print flag differs from the switch";
  } catch (const RunError& e) {
    if (e.number != kOverflow) return "unexpected run error " + std::to_string(e.number);
  }
  return "";
}

namespace {

std::string Format(const std::string& source, std::string& output, int& status) {
  FakeMachine fake;
  fake.files.Put("PROG.BAS", source);
  fake.arguments = "PROG 2";
  Dos dos(fake.machine());
  status = RunProgram(dos);
  if (status != 0 && status != 1) return "exit status " + std::to_string(status);
  output = status == 0 ? fake.files.Data("PROG.BAS") : "";
  if (status == 1 && fake.files.Data("PROG.BAS") != source) return "source changed by a failed run";
  if (status == 0 && fake.files.Data("PROG.BAK") != source) return "backup differs from the source";
  return "";
}

}  // namespace

std::string FuzzFormatPass(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::string output;
  int status = 0;
  if (std::string problem = Format(source, output, status); !problem.empty()) return problem;
  if (status != 0) return "";

  // The flush-left rules, written out on each formatted line without its
  // leading blanks (T): a line they hold for has no leading blanks.
  {
    const std::string text = output.substr(0, output.find('\x1a'));
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + start, end - start);
      start = end + 2;
      const size_t lead = line.find_first_not_of(' ');
      if (lead == std::string_view::npos || lead == 0) continue;
      const std::string_view t = line.substr(lead);
      const std::string_view kept = t.substr(0, t.find_last_not_of(' ') + 1);
      bool flush = kept.back() == ':' || kept == "END";
      for (std::string_view start_word : {"'", "SUB", "FUNCTION", "END SUB", "END FUNCTION", "DECLARE", "DIM"})
        flush = flush || t.starts_with(start_word);
      if (flush) return "a flush-left line kept its leading blanks: " + std::string(line.substr(0, 60));
    }
  }

  // The text survives, apart from blanks; the part after a Ctrl-Z is kept whole.
  std::string lines_in = source.substr(0, source.find('\x1a'));
  std::string lines_out = output.substr(0, output.find('\x1a'));
  int markers = 0;
  if (std::string problem = text_kept::CompareTexts(lines_in, lines_out, markers); !problem.empty())
    return problem;
  if (markers == 0) {
    std::string again;
    if (std::string problem = Format(output, again, status); !problem.empty()) return problem;
    if (status == 0 && again != output) return "a second run changed the text";
  }
  return "";
}
