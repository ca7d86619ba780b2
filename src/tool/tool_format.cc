#include "tool/tool_format.h"

#include <cstring>
#include <memory>

#include "base/run_error.h"
#include "indent/format_error.h"
#include "indent/layout_messages.h"
#include "pipeline/line_pipeline.h"

namespace {

std::string ReadFailureMessage(int number) {
  if (number == kOutOfStringSpace) return kLineTooLongMessage;
  return RunErrorMessage(number);
}

[[noreturn]] void RaiseAt(const std::exception_ptr& error, size_t line) {
  try {
    std::rethrow_exception(error);
  } catch (const FormatError& format_error) {
    throw ToolFormatFailure{line, FormatErrorMessage(format_error),
                            format_error.kind == FormatError::kMeaningChanged};
  } catch (const RunError& run_error) {
    throw ToolFormatFailure{line, ReadFailureMessage(run_error.number)};
  }
}

}  // namespace

TextReader::ReadBytes ReadingSource(TextReader::ReadBytes read) {
  return [read = std::move(read)](char* buffer, size_t size) {
    try {
      return read(buffer, size);
    } catch (const HostError& error) {
      throw SourceReadFailure{error};
    }
  };
}

ToolFormatResult FormatForTool(TextReader& reader, const ToolFormatting& formatting, FormattedOutput* output,
                               const std::function<void(const NestingReport&)>& on_nesting) {
  ToolFormatResult result;
  bool comparing = true;       // no difference found yet
  bool begun = false;          // the output is being written
  uint64_t laid_out = 0;       // bytes of the text so far
  // At a difference: the output is written from `from` on, the text's
  // bytes before it being the same as the source's.
  const auto differs = [&](uint64_t from) {
    result.changed = true;
    if (!formatting.keep_lines) comparing = false;
    if (output && !begun) {
      output->Begin(from);
      begun = true;
    }
  };
  if (output && output->always) {
    output->Begin(0);
    begun = true;
  }

  if (!reader.AtEnd()) {
    BatchOptions options;
    options.layout.indent_width = formatting.indent_width;
    options.layout.breaks = NestingBreaks::kReported;
    options.layout.blank_lines = BlankLines::kEmpty;
    options.layout.regions = KeptRegions::kMarked;
    options.layout.reading = SourceReading::kStructure;
    options.layout.keyword_case = formatting.keyword_case;
    options.layout.no_prefix = formatting.no_prefix;
    options.source_line_ends = true;
    options.cores = formatting.cores;
    if (formatting.line_ends == LineEndChoice::kKeep)
      options.line_end_of_source = true;
    else
      options.layout.line_end = LineEndFor(formatting.line_ends, "");
    LinePipeline pipeline(reader, options, formatting.start_thread);
    for (;;) {
      const LaidOutLines& batch = pipeline.Next();
      const std::string_view bytes = batch.bytes();
      // The batch in which the first difference lies is written whole, its
      // lines before the difference too: the output needs the source's
      // bytes only up to the batch (nothing at all when it is the first),
      // and every batch goes out in one write.
      const uint64_t before = laid_out;  // the text's bytes before the batch
      size_t at = 0;  // where the row begins in `bytes`
      // Once a difference is found and no lines are kept, the batch goes
      // out whole, as the DOS pass puts its batches out: nothing a line.
      const size_t rows = comparing || formatting.keep_lines ? batch.run.rows.size() : 0;
      for (size_t r = 0; r < rows; ++r) {
        const LaidOutRow& row = batch.run.rows[r];
        // The row and its line end, up to the next row.
        const size_t end = r + 1 < batch.run.rows.size()
                               ? static_cast<size_t>(batch.run.rows[r + 1].text.data() - bytes.data())
                               : bytes.size();
        const std::string_view line_bytes = bytes.substr(at, end - at);
        if (comparing) {
          // The source's bytes of the line are the line and its own line
          // end (NULs in the source make it no text: it is refused).
          const std::string_view source_line = batch.source_lines[row.line];
          const std::string_view source_end = batch.source_line_ends[row.line];
          const bool same = line_bytes.size() == source_line.size() + source_end.size() &&
                            line_bytes.starts_with(source_line) && line_bytes.ends_with(source_end);
          if (formatting.keep_lines) result.changed_lines.push_back(!same);
          if (!same) differs(before);
        }
        laid_out += line_bytes.size();
        at = end;
        if (formatting.keep_lines) {
          result.old_lines.emplace_back(batch.source_lines[row.line]);
          result.new_lines.emplace_back(row.text);
        }
      }
      if (begun && !bytes.empty()) output->Write(bytes);
      for (const StructureFault& fault : batch.faults)
        on_nesting({static_cast<size_t>(fault.line) + 1, "nesting error: " + FaultMessage(fault)});
      if (batch.last && batch.faults_not_listed > 0)
        on_nesting({batch.first_line + batch.lines_done, FaultsNotListedMessage(batch.faults_not_listed)});
      if (batch.error) RaiseAt(batch.error, batch.first_line + batch.lines_done + 1);
      if (batch.last) break;
    }
  } else if (reader.Taken() > 0) {
    // NULs alone before the end: the text is empty, the source is not.
    differs(laid_out);
  }
  // From the first Ctrl-Z on, the bytes are kept as they are: the same in
  // the text as in the source.
  if (begun) reader.TakeRest([&](const char* data, size_t size) { output->Write(std::string_view(data, size)); });
  return result;
}
