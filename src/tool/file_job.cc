#include "tool/file_job.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/run_error.h"
#include "base/text_reader.h"
#include "host/case_twins.h"
#include "host/file_system.h"
#include "host/std_streams.h"
#include "indent/keyword_case.h"
#include "indent/layout_messages.h"
#include "tool/backup_name.h"
#include "tool/file_replace.h"
#include "tool/spill_buffer.h"
#include "tool/in_place_output.h"
#include "tool/tool_command_line.h"
#include "tool/tool_format.h"
#include "tool/tool_messages.h"
#include "tool/unified_diff.h"

namespace {

const char* const kStandardInputName = "<stdin>";

// Nesting messages a text may hold back before they are printed ahead of
// its turn: a file of nothing but nesting errors would else hold a
// multiple of its size.
constexpr size_t kHeldMessages = 1 << 20;

// A lock on a file, given back when it goes out of scope.
struct HeldLock {
  FileSystem& files;
  int handle = -1;
  ~HeldLock() {
    if (handle >= 0) files.Unlock(handle);
  }
};

// An open file, closed when it goes out of scope (a failure then goes
// unreported: Close reports it where it counts).
struct OpenFile {
  FileSystem& files;
  int handle = -1;
  void Close() {
    const int h = handle;
    handle = -1;
    files.Close(h);
  }
  ~OpenFile() {
    if (handle < 0) return;
    try {
      files.Close(handle);
    } catch (const HostError&) {
    }
  }
};

// Standard input's text could not be kept: its temporary file failed.
struct SpillFailure {
  HostError error;
};

// The formatted text of standard input: the bytes the same as the input's
// (counted, not kept: they are the input's own) and, from the first
// difference on, what is laid out.
class SpillFormatted : public FormattedOutput {
 public:
  SpillFormatted(FileSystem& files, const std::string& folder, Interruptions* interruptions)
      : bytes(files, folder, interruptions) {}
  void Begin(uint64_t same_bytes) override { same = same_bytes; }
  void Write(std::string_view text) override {
    try {
      bytes.Append(text);
    } catch (const HostError& error) {
      throw SpillFailure{error};
    }
  }
  uint64_t same = 0;
  SpillBuffer bytes;
};

// One text to format: standard input or a file.
struct Text {
  size_t index;                // its path's, in the reports
  const std::string& name;     // in messages
  const FileSettings::Chosen& chosen;
  TextReader& reader;
  FormattedOutput* output;     // in place, where the text goes
  const std::atomic<bool>* has_nul;  // NULs met as it was read (null: it has none)
  bool alone;
  // With a keyword case: whether the whole text says $NOPREFIX, looked for
  // before `reader` is read (QB64 reads it for the whole program).
  std::function<bool()> says_no_prefix;
};

// The file was another, or changed, between its two reads.
struct ChangedBetweenReads {};

bool HasNul(const Text& text) { return text.has_nul && *text.has_nul; }

// Formats the text: the result, or none where it failed (said in `report`).
std::optional<ToolFormatResult> FormatText(const JobContext& context, const Text& text, FileReport& report) {
  const ToolOptions& options = context.options;
  for (const std::string& message : text.chosen.messages) report.Error(message + "\n");
  ToolFormatting formatting;
  formatting.indent_width = text.chosen.indent_width;
  formatting.line_ends = text.chosen.line_ends;
  formatting.keyword_case = text.chosen.keyword_case;
  formatting.keep_lines = options.mode == ToolMode::kDiff;
  if (text.alone) {
    formatting.start_thread = context.start_thread;
    formatting.cores = context.cores;
  }
  // Nesting errors are reported once the whole text is formatted, and not
  // at all when it cannot be, unless there are too many to hold.
  FileReport nesting;
  ToolFormatResult result;
  try {
    if (formatting.keyword_case != KeywordCase::kKeep) formatting.no_prefix = text.says_no_prefix();
    result = FormatForTool(text.reader, formatting, text.output, [&](const NestingReport& at) {
      nesting.Error(text.name + ":" + std::to_string(at.line) + ": " + at.message + "\n");
      if (nesting.held > kHeldMessages) context.reports.PrintEarly(text.index, nesting);
    });
  } catch (const ToolFormatFailure& failure) {
    if (HasNul(text))
      report.Fail(text.name, kNotText);
    else if (failure.layout_fault)
      report.Fault(text.name + ":" + std::to_string(failure.line), failure.message);
    else
      report.Fail(text.name + ":" + std::to_string(failure.line), failure.message);
    return std::nullopt;
  } catch (const SourceReadFailure& failure) {
    report.Fail(text.name, HostErrorMessage(failure.error));
    return std::nullopt;
  } catch (const HostError& error) {
    report.Fail(text.name, HostErrorMessage(error));
    return std::nullopt;
  } catch (const ChangedBetweenReads&) {
    report.Fail(text.name, kChangedWhileFormatted);
    return std::nullopt;
  }
  // Refused whatever it would have become: nothing written, no backup.
  if (HasNul(text)) {
    report.Fail(text.name, kNotText);
    return std::nullopt;
  }
  for (auto& piece : nesting.pieces) report.pieces.push_back(std::move(piece));
  if (options.mode == ToolMode::kInPlace) return result;
  // --check and --diff.
  if (!result.changed) {
    ++report.unchanged;
  } else {
    ++report.changed;
    if (options.mode == ToolMode::kCheck) report.Output(text.name + (options.null_separated ? '\0' : '\n'));
    if (options.mode == ToolMode::kDiff)
      report.Output(UnifiedDiff(text.name, result.old_lines, result.new_lines, result.changed_lines));
  }
  return result;
}

}  // namespace

FileReport FormatStandardInput(const JobContext& context, FileSettings& settings) {
  const ToolOptions& options = context.options;
  FileReport report;
  // Named with --stdin-filename, the text has that file's settings and
  // name; else the command line's and the defaults, as <stdin>.
  const std::string& path = options.stdin_filename;
  const std::string name = path.empty() ? kStandardInputName : path;
  const bool in_place = options.mode == ToolMode::kInPlace;
  FileSettings::Chosen chosen{
      .indent_width = options.indent_width, .line_ends = options.line_ends, .keyword_case = options.keyword_case};
  if (!path.empty()) chosen = settings.For(path, name);
  // With a keyword case the whole input is read and kept first, to look
  // for $NOPREFIX in it, and then formatted from what was kept.
  const bool kept_first = chosen.keyword_case != KeywordCase::kKeep;
  // Streamed: read a block at a time through the pipeline, as a file is.
  // In place the text read is kept (an editor gets it back unchanged where
  // it cannot be formatted or is formatted already) and so is the formatted
  // text after its first difference, each in memory up to a bound and
  // beyond it in a private temporary file, until the end shows which goes
  // out.
  const std::string folder = in_place || kept_first ? context.files.TemporaryFolder() : "";
  SpillBuffer original(context.files, folder, context.interruptions);
  SpillFormatted formatted(context.files, folder, context.interruptions);
  std::atomic<bool> has_nul{false};
  bool read_failed = false;
  bool input_ended = false;  // read to its end: not read again (a terminal would wait)
  const auto read_input = [&](char* buffer, size_t size) -> size_t {
    if (input_ended) return 0;
    size_t n;
    try {
      n = context.streams.ReadInput(buffer, size);
    } catch (const HostError& error) {
      read_failed = true;
      throw SourceReadFailure{error};
    }
    if (n == 0) input_ended = true;
    if (n > 0 && std::memchr(buffer, 0, n) != nullptr) has_nul = true;
    if (in_place || kept_first) {
      try {
        original.Append(std::string_view(buffer, n));
      } catch (const HostError& error) {
        throw SpillFailure{error};
      }
    }
    return n;
  };
  // The input as it is read, or once kept first, as it was kept.
  std::function<size_t(char*, size_t)> kept;
  TextReader reader([&](char* buffer, size_t size) {
    if (!kept) return read_input(buffer, size);
    try {
      return kept(buffer, size);
    } catch (const HostError& error) {
      throw SpillFailure{error};
    }
  });
  const auto says_no_prefix = [&] {
    TextReader lines(read_input);
    const bool found = AnyLineSaysNoPrefix(lines);
    char block[1 << 16];
    while (read_input(block, sizeof block) > 0) {
    }
    try {
      kept = original.Reading();
    } catch (const HostError& error) {
      throw SpillFailure{error};
    }
    return found;
  };
  try {
    const std::optional<ToolFormatResult> result = FormatText(
        context, {0, name, chosen, reader, in_place ? &formatted : nullptr, &has_nul, true, says_no_prefix}, report);
    // Read through: the kept text's reader lets go of its file, so that a
    // discard of the kept text removes that file there and then.
    kept = nullptr;
    if (!in_place || read_failed) return report;
    // The rest of the input, whatever the text needed of it (what the
    // reader took is kept already): an editor gets all of it back.
    try {
      char block[1 << 16];
      while (read_input(block, sizeof block) > 0) {
      }
    } catch (const SourceReadFailure& failure) {
      if (!report.failed) report.Fail(name, HostErrorMessage(failure.error));
      return report;
    }
    // One of the two texts goes out; the other's file is removed on a
    // thread of its own meanwhile, where one can be had: the host frees
    // what it kept of a large file in about the time the other takes to
    // be read back.
    std::thread discarding;
    const auto discard = [&](SpillBuffer& unneeded) {
      try {
        if (context.start_thread) {
          discarding = context.start_thread([&unneeded] { unneeded.Discard(); });
          return;
        }
      } catch (const std::system_error&) {
      }
      unneeded.Discard();
    };
    struct Joined {
      std::thread& thread;
      ~Joined() {
        if (thread.joinable()) thread.join();
      }
    } joined{discarding};
    const auto out = [&](std::string_view bytes) { context.reports.WriteOutputNow(bytes); };
    if (result && result->changed) {
      original.ReadBack(formatted.same, out);
      discard(original);
      formatted.bytes.ReadBack(formatted.bytes.size(), out);
    } else {
      discard(formatted.bytes);
      original.ReadBack(original.size(), out);
    }
  } catch (const SpillFailure& failure) {
    report.Fail(name, HostErrorMessage(failure.error) + " (its temporary file)");
  } catch (const HostError& error) {
    report.Fail(name, HostErrorMessage(error) + " (its temporary file)");
  }
  return report;
}

FileReport FormatPlannedPath(const JobContext& context, size_t index, const PlannedFile& path, bool alone) {
  FileReport report;
  if (path.note) {
    report.Error(path.error);
    return report;
  }
  FileSystem& files = context.files;
  // Said as the host's users write paths ("src\\a.bas" on Windows).
  const std::string name = files.ShownPath(path.path);
  if (!path.error.empty()) {
    report.Fail(name, path.error);
    return report;
  }
  const ToolOptions& options = context.options;
  const bool in_place = options.mode == ToolMode::kInPlace;
  std::string target = name;
  HeldLock lock{files};
  OpenFile source{files};
  try {
    // Of two names one apart from letter case where the host finds names
    // without regard to it, the name may reach either file, and a replace
    // through it the other: both are refused, before a byte is read.
    const std::string twin = CaseTwinOf(files, files.AsTheHostReadsIt(name));
    if (!twin.empty()) {
      report.Fail(name, "another file's name, " + files.ShownPath(twin) + ", differs only in letter case; left as it was");
      return report;
    }
    // The name as the host reads it is the one the backup's name and the
    // work file's are made from ("LONG~GAD.BAS" is "LongProgramName.bas").
    target = files.AsTheHostReadsIt(name);
    // A link named here is followed: the file it leads to is replaced.
    if (files.KindOfEntry(target) == FileSystem::Kind::kLink) target = files.ResolveLinks(target);
    // A device or a pipe has no end to read to, and nothing to replace.
    if (files.KindOfEntry(target) == FileSystem::Kind::kOther) {
      report.Fail(name, "not a regular file; left as it was");
      return report;
    }
    // A file changed in place takes the lock every run on it takes, the
    // DOS run's too, before it is read.
    if (in_place) {
      lock.handle = files.Lock(target);
      if (lock.handle < 0) {
        report.Fail(name, "in use by another run");
        return report;
      }
    }
    source.handle = files.OpenRead(target);
  } catch (const HostError& error) {
    report.Fail(name, HostErrorMessage(error));
    return report;
  }

  std::string backup;
  std::optional<InPlaceOutput> output;
  // What the file is, taken from the open handle before a byte is read:
  // a save that comes during the read is seen, in place or by a new file.
  FileSystem::Identity opened;
  std::atomic<uint64_t> bytes_read{0};
  std::atomic<bool> has_nul{false};
  std::optional<ToolFormatResult> result;
  try {
    opened = files.IdentityOf(source.handle);
    if (in_place) {
      if (options.backup) {
        backup = BackupPathOf(target);
        const std::string twin = CaseTwinOf(files, backup);
        if (!twin.empty()) {
          report.Fail(name, "its backup " + files.ShownPath(backup) + " and " + files.ShownPath(twin) +
                                " differ only in letter case; left as it was");
          return report;
        }
      }
      output.emplace(files, target, source.handle, options.backup ? &backup : nullptr, context.interruptions);
    }
    // NUL bytes are looked for as the lines are read.
    TextReader reader(ReadingSource(
        [read_block = ReadsFrom(files, source.handle), &has_nul, &bytes_read](char* buffer, size_t size) {
          const size_t n = read_block(buffer, size);
          if (n > 0 && std::memchr(buffer, 0, n) != nullptr) has_nul = true;
          bytes_read += n;
          return n;
        }));
    // Read once more first, from a handle of its own, when a keyword case
    // needs to know whether it says $NOPREFIX: the same file, unchanged.
    const auto says_no_prefix = [&] {
      OpenFile scan{files};
      scan.handle = files.OpenRead(target);
      if (files.IdentityOf(scan.handle) != opened) throw ChangedBetweenReads{};
      TextReader lines(ReadingSource(ReadsFrom(files, scan.handle)));
      return AnyLineSaysNoPrefix(lines);
    };
    result = FormatText(
        context, {index, name, path.chosen, reader, output ? &*output : nullptr, &has_nul, alone, says_no_prefix},
        report);
    if (!result) return report;
    // What follows a Ctrl-Z, when the text needed none of it, is read too,
    // so that the whole file is seen.
    reader.TakeRest([](const char*, size_t) {});
    // Read whole and unchanged: as many bytes as it had when opened, and
    // the same file, size and times after the read. Else it is the
    // editor's: left to it, untouched, whatever was found.
    const FileSystem::Identity after = files.IdentityOf(source.handle);
    source.Close();
    if (bytes_read != opened.size || after != opened) {
      // What was found in a text that was not the file's (nesting errors,
      // what --check or --diff would say) is not said; the settings'
      // messages, said first, stay.
      report.pieces.resize(std::min(report.pieces.size(), path.chosen.messages.size()));
      report.changed = report.unchanged = 0;
      report.Fail(name, kChangedWhileFormatted);
      return report;
    }
  } catch (const HostError& error) {
    report.Fail(name, HostErrorMessage(error));
    return report;
  }
  if (!in_place || !result->changed) return report;  // not written at all
  std::string warning;
  try {
    warning = output->Replace(opened);
  } catch (const ReplaceFailure& failure) {
    report.Fail(name, failure.message);
    return report;
  }
  ++report.changed;
  if (!options.quiet) report.Error("reformatted " + name + "\n");
  if (!warning.empty()) report.Error(name + ": " + warning + "\n");
  return report;
}
