#include "web/playground_format.h"

#include <exception>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "indent/format_error.h"
#include "indent/keyword_case.h"
#include "indent/layout_messages.h"
#include "pipeline/line_pipeline.h"
#include "tool/tool_format.h"
#include "tool/tool_messages.h"

namespace {

// The run error the DOS run stops with for what ended the pass; 0 for a
// layout that failed its own check (the run writes nothing).
int DosRunError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FormatError& format_error) {
    if (format_error.kind == FormatError::kMeaningChanged) return 0;
    return format_error.kind == FormatError::kOverflow ? kOverflow : kOutOfStringSpace;
  } catch (const RunError& run_error) {
    return run_error.number;
  }
}

void Stop(PlaygroundResult& result, std::string_view source, size_t line, std::string message) {
  result.stopped = true;
  result.text.assign(source);
  result.diff.clear();
  result.diagnostics.push_back({line, std::move(message), true});
}

void FormatAsDosRun(std::string_view source, int indent_width, PlaygroundResult& result) {
  TextReader reader(source);
  // The DOS run's layout is the engine's default one: marker lines, blank
  // lines indented, CR LF.
  BatchOptions options;
  options.layout.indent_width = indent_width;
  LinePipeline pipeline(reader, options, ThreadStarter{});
  for (;;) {
    // A source without a line (empty, or NULs alone) stops the run at its
    // first read: the program reads a line before it looks for the end.
    const LaidOutLines* next = nullptr;
    try {
      next = &pipeline.Next();
    } catch (const RunError& error) {
      Stop(result, source, 0,
           std::string(RunErrorMessage(error.number)) + ": the run stops and leaves the file as it was");
      return;
    }
    const LaidOutLines& batch = *next;
    result.text += batch.bytes();
    for (const LaidOutRow& row : batch.run.rows) {
      if (row.marker) {
        result.diff.push_back({'+', std::string(row.text)});
        continue;
      }
      const std::string_view old_line = batch.source_lines[row.line];
      if (old_line == row.text) {
        result.diff.push_back({' ', std::string(row.text)});
      } else {
        result.diff.push_back({'-', std::string(old_line)});
        result.diff.push_back({'+', std::string(row.text)});
      }
    }
    for (const NestingBreak& at : batch.run.breaks)
      result.diagnostics.push_back({batch.first_line + at.line + 1, NestingMessage(at), false});
    if (batch.error) {
      const int number = DosRunError(batch.error);
      const std::string words = number == 0 ? "" : RunErrorMessage(number);
      const size_t line = batch.first_line + batch.lines_done + 1;
      // No line at all to read: the whole text, not a line, stops the run.
      if (number == 0)
        Stop(result, source, line, FormatErrorMessage(FormatError{FormatError::kMeaningChanged}));
      else if (number == kInputPastEndOfFile)
        Stop(result, source, 0, words + ": the run stops and leaves the file as it was");
      else
        Stop(result, source, line, words + ": the run stops at this line and leaves the file as it was");
      return;
    }
    if (batch.last) break;
  }
  // Text a Ctrl-Z hid from the pass is kept.
  reader.TakeRestAfterEndMark([&](const char* data, size_t size) { result.text.append(data, size); });
}

// Every byte of tool mode's text, from the first on.
class WholeText : public FormattedOutput {
 public:
  explicit WholeText(std::string& text) : text_(text) { always = true; }
  void Begin(uint64_t) override { text_.clear(); }
  void Write(std::string_view bytes) override { text_ += bytes; }

 private:
  std::string& text_;
};

void FormatAsTool(std::string_view source, const PlaygroundOptions& options, PlaygroundResult& result) {
  if (source.find('\0') != std::string_view::npos) {
    Stop(result, source, 0, kNotText);
    return;
  }
  TextReader reader(source);
  ToolFormatting formatting;
  formatting.indent_width = options.indent_width;
  formatting.line_ends = options.line_ends;
  formatting.keyword_case = options.keyword_case;
  if (options.keyword_case != KeywordCase::kKeep) {
    // QB64 reads $NOPREFIX for the whole program, wherever it stands.
    TextReader lines(source);
    formatting.no_prefix = AnyLineSaysNoPrefix(lines);
  }
  formatting.keep_lines = true;
  WholeText output(result.text);
  ToolFormatResult formatted;
  try {
    formatted = FormatForTool(reader, formatting, &output, [&](const NestingReport& at) {
      result.diagnostics.push_back({at.line, at.message, false});
    });
  } catch (const ToolFormatFailure& failure) {
    // A text that cannot be formatted tells only why.
    result.diagnostics.clear();
    Stop(result, source, failure.line, failure.message);
    return;
  }
  for (size_t k = 0; k < formatted.new_lines.size(); ++k) {
    if (!formatted.changed_lines[k]) {
      result.diff.push_back({' ', std::move(formatted.new_lines[k])});
    } else {
      result.diff.push_back({'-', std::move(formatted.old_lines[k])});
      result.diff.push_back({'+', std::move(formatted.new_lines[k])});
    }
  }
}

}  // namespace

PlaygroundResult FormatInPlayground(std::string_view source, const PlaygroundOptions& options) {
  PlaygroundResult result;
  if (options.mode == PlaygroundMode::kDos)
    FormatAsDosRun(source, options.indent_width, result);
  else
    FormatAsTool(source, options, result);
  return result;
}
