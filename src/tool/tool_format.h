#ifndef ZUNDREL_TOOL_TOOL_FORMAT_H_
#define ZUNDREL_TOOL_TOOL_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_reader.h"
#include "host/host_error.h"
#include "host/thread_starter.h"
#include "indent/line_layout.h"
#include "settings/line_ends.h"

// A source that cannot be formatted: at `line` (from 1), for `message`.
struct ToolFormatFailure {
  size_t line;
  std::string message;
  bool layout_fault = false;  // the layout failed its check on the line: nothing may be written
};

// A read of the source that failed on the host: reported without a line.
struct SourceReadFailure {
  HostError error;
};

// The bytes of an open file, block by block, with a failure of the host
// thrown as SourceReadFailure.
TextReader::ReadBytes ReadingSource(TextReader::ReadBytes read);

// Where the formatted text goes, as it is laid out. It is asked for only
// once the text differs from the source, or at once when `always`.
class FormattedOutput {
 public:
  virtual ~FormattedOutput() = default;
  // From here on every byte of the text is written. The first `same`
  // bytes of the text, the same as the source's first bytes, were laid
  // out before and are not written: the output takes them from the source.
  // They are the batches before the one in which the first difference
  // lies (none when it lies in the first): that one is written whole.
  virtual void Begin(uint64_t same) = 0;
  virtual void Write(std::string_view bytes) = 0;
  bool always = false;
};

struct ToolFormatting {
  int indent_width = 4;
  LineEndChoice line_ends = LineEndChoice::kKeep;
  KeywordCase keyword_case = KeywordCase::kKeep;
  // The source says $NOPREFIX on some line (AnyLineSaysNoPrefix over the
  // whole of it, looked for before), read only with a keyword case.
  bool no_prefix = false;
  bool keep_lines = false;   // the lines, old and new, for a diff
  ThreadStarter start_thread;  // empty: on the caller's thread alone
  int cores = 0;               // the program may run on; 0: not told
};

struct ToolFormatResult {
  bool changed = false;  // the text differs from the source
  // Line k of the source and of the result, without line ends, and
  // whether line k's bytes, line end included, differ; only with
  // keep_lines.
  std::vector<std::string> old_lines, new_lines;
  std::vector<bool> changed_lines;
};

// A fault in the program's nesting, as tool mode reports it: where it can
// first be known (line `line`, from 1), in words ("nesting error: IF on
// line 3 is not closed before END SUB on line 9"); after the first 1,000
// of a file, one more saying how many more there are.
struct NestingReport {
  size_t line;
  std::string message;
};

// Formats a file as tool mode writes it, streaming: `reader` gives its
// lines, each compared with the line laid out through its own line end.
// The engine's layout line for line through the pass's pipeline, each
// line standing where the program's structure puts it (keywords in any
// letter case), no marker line where the nesting is at fault (`on_nesting`
// is told each fault, in the order of the lines), every line ended by the chosen line end, a line with
// neither code nor comment left empty, the regions from ' zundrel: off to
// ' zundrel: on written as they were, and everything from the first Ctrl-Z
// on kept unchanged. The number of lines never changes. The
// comparison stops at the first difference unless the lines are kept.
// Memory stays the same for any size of file, apart from kept lines.
// Throws ToolFormatFailure, SourceReadFailure, or what `output` throws.
ToolFormatResult FormatForTool(TextReader& reader, const ToolFormatting& formatting, FormattedOutput* output,
                               const std::function<void(const NestingReport&)>& on_nesting);

#endif  // ZUNDREL_TOOL_TOOL_FORMAT_H_
