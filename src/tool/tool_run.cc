#include "tool/tool_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/run_error.h"
#include "host/file_system.h"
#include "host/std_streams.h"
#include "indent/layout_messages.h"
#include "tool/backup_name.h"
#include "tool/file_replace.h"
#include "settings/file_settings.h"
#include "tool/in_place_output.h"
#include "tool/ordered_reports.h"
#include "tool/source_walk.h"
#include "tool/tool_command_line.h"
#include "tool/tool_format.h"
#include "tool/tool_help.h"
#include "tool/tool_messages.h"
#include "tool/unified_diff.h"
#include "tool/walk_filter.h"

namespace {

constexpr int kAllWell = 0;
constexpr int kWouldChange = 1;
constexpr int kFailed = 2;

const char* const kStandardInputName = "<stdin>";

// Nesting messages a file may hold back before they are printed ahead of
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
    } catch (const RunError&) {
    }
  }
};

// The formatted text of standard input, all of it.
class TextOutput : public FormattedOutput {
 public:
  explicit TextOutput(std::string_view source) : source_(source) { always = false; }
  void Begin(uint64_t same) override { text.assign(source_.substr(0, static_cast<size_t>(same))); }
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;

 private:
  std::string_view source_;
};

// What a command line's paths stand for, in order: files to format, and
// paths that failed or hold no sources.
const char* const kNotText = "not a text file (NUL bytes); left as it was";

struct WalkItem {
  std::string path;
  std::string error;     // a path that failed
  bool note = false;     // a folder without sources: `error` is said, no failure
  // The file's width and line ends, chosen in the order of the paths so
  // that a problem with a project's settings is reported with the first
  // file it concerns, however the files are shared out.
  FileSettings::Chosen chosen;
};

class ToolRun {
 public:
  ToolRun(ToolHost& host, const ToolOptions& options)
      : host_(host),
        options_(options),
        settings_(host.settings, {.indent_width = options.indent_width,
                                  .indent_given = options.indent_given,
                                  .line_ends = options.line_ends,
                                  .line_ends_given = options.line_ends_given}),
        walk_filter_(host.ignored, options.excludes) {}

  int Run() {
    int changed = 0, unchanged = 0, output_failure = 0;
    bool failed = false;
    if (options_.paths.size() == 1 && options_.paths[0] == "-") {
      FileReport report;
      FormatStandardInput(report);
      OrderedReports reports(host_.streams, 1);
      reports.Done(0, std::move(report));
      changed = reports.changed();
      unchanged = reports.unchanged();
      failed = reports.failed();
      output_failure = reports.output_failure();
    } else {
      std::vector<WalkItem> items;
      for (const std::string& path : options_.paths) Collect(path, items);
      if (options_.mode == ToolMode::kInPlace && options_.backup) MarkBackupClashes(items);
      OrderedReports reports(host_.streams, items.size());
      FormatAll(items, reports);
      changed = reports.changed();
      unchanged = reports.unchanged();
      failed = reports.failed();
      output_failure = reports.output_failure();
    }
    if (output_failure != 0) {
      Error(std::string("zundrel: standard output: ") + HostErrorMessage(output_failure) + "\n");
      return kFailed;
    }
    if (options_.mode == ToolMode::kCheck && !options_.quiet)
      Error(std::to_string(changed) + (changed == 1 ? " file" : " files") + " would be reformatted, " +
            std::to_string(unchanged) + " unchanged\n");
    if (failed) return kFailed;
    if (changed > 0 && options_.mode != ToolMode::kInPlace) return kWouldChange;
    return kAllWell;
  }

 private:
  void Error(const std::string& text) { host_.streams.WriteError(text); }

  void Collect(const std::string& path, std::vector<WalkItem>& items) {
    std::vector<SourceEntry> entries = CollectSources(host_.files, path, &walk_filter_);
    if (entries.empty() && !options_.quiet)
      items.push_back({path, path + ": no .bas files in this folder\n", true});
    for (SourceEntry& entry : entries) {
      items.push_back({std::move(entry.path), std::move(entry.error), false});
    }
  }

  // A file is never its own backup (`--backup -- x.bak`), and no two files
  // of the run share one (x.bas and x.txt): such a file fails, in the
  // order of the paths, and is left as it was. A file named twice is one
  // file, with one backup.
  void MarkBackupClashes(std::vector<WalkItem>& items) {
    FileSystem& files = host_.files;
    struct Claim {
      std::string backup;
      std::optional<FileSystem::Identity> file, backup_file;
    };
    std::vector<Claim> claims;
    auto identity = [&files](const std::string& path) -> std::optional<FileSystem::Identity> {
      try {
        if (files.KindOf(path) == FileSystem::Kind::kFile) return files.IdentityOfPath(path);
      } catch (const RunError&) {
      }
      return std::nullopt;
    };
    auto same = [](const std::optional<FileSystem::Identity>& a, const std::optional<FileSystem::Identity>& b) {
      return a && b && a->device == b->device && a->file == b->file;
    };
    for (WalkItem& item : items) {
      if (item.note || !item.error.empty()) continue;
      std::string target = item.path;
      try {
        if (files.KindOfEntry(item.path) == FileSystem::Kind::kLink) target = files.ResolveLinks(item.path);
      } catch (const RunError&) {
        continue;  // it fails when formatted
      }
      const std::string backup = BackupPathOf(files, target);
      const std::optional<FileSystem::Identity> file = identity(target), backup_file = identity(backup);
      if (backup == target || same(file, backup_file)) {
        item.error = "would be its own backup " + backup + "; left as it was";
        continue;
      }
      bool taken = false;
      for (const Claim& claim : claims) {
        if (same(claim.file, file)) continue;  // the same file, named again
        if (claim.backup == backup || same(claim.backup_file, backup_file)) taken = true;
      }
      if (taken) {
        item.error = "its backup " + backup + " is another file's in this run; left as it was";
        continue;
      }
      claims.push_back({backup, file, backup_file});
    }
  }

  // Every item, by a pool of about one thread a core, or on this thread
  // alone where there is one core, one item or no thread to be had. A
  // single file has the pipeline's threads for itself instead.
  void FormatAll(std::vector<WalkItem>& items, OrderedReports& reports) {
    const size_t files = static_cast<size_t>(std::count_if(
        items.begin(), items.end(), [](const WalkItem& item) { return item.error.empty(); }));
    const size_t workers =
        host_.start_thread ? std::min<size_t>(std::max(host_.cores, 1), std::max<size_t>(files, 1)) : 1;
    const std::vector<size_t> after = SameFileBefore(items, workers);
    std::atomic<size_t> next{0};
    std::exception_ptr raised;
    std::mutex raised_mutex;
    const bool alone = workers == 1;
    // Each file's settings are chosen on this thread, in the order of the
    // paths, while the pool formats the files whose settings are chosen.
    std::mutex chosen_mutex;
    std::condition_variable chosen_cv;
    size_t chosen = 0;  // items whose settings are chosen
    const auto choose = [&] {
      try {
        // Handed over a few at a time, so that the pool is not woken for
        // each file.
        constexpr size_t kHandOver = 32;
        for (size_t i = 0; i < items.size(); ++i) {
          if (items[i].error.empty()) items[i].chosen = settings_.For(items[i].path, items[i].path);
          if (alone || (i + 1) % kHandOver != 0) continue;
          std::lock_guard<std::mutex> lock(chosen_mutex);
          chosen = i + 1;
          chosen_cv.notify_all();
        }
      } catch (...) {
        std::lock_guard<std::mutex> lock(raised_mutex);
        if (!raised) raised = std::current_exception();
        next = items.size();
      }
      std::lock_guard<std::mutex> lock(chosen_mutex);
      chosen = items.size();
      chosen_cv.notify_all();
    };
    const auto work = [&] {
      for (;;) {
        const size_t i = next++;
        if (i >= items.size() || reports.stopped()) return;
        {
          std::unique_lock<std::mutex> lock(chosen_mutex);
          chosen_cv.wait(lock, [&] { return chosen > i; });
        }
        try {
          // A file named twice is formatted the second time once the
          // first is done, as one at a time would.
          if (after[i] != i) reports.WaitDone(after[i]);
          FileReport report;
          // The pipeline's threads serve a file formatted on its own; in a
          // pool, or one file after another, each file keeps to one thread.
          FormatItem(i, items[i], reports, report, files <= 1);
          reports.Done(i, std::move(report));
        } catch (...) {
          std::lock_guard<std::mutex> lock(raised_mutex);
          if (!raised) raised = std::current_exception();
          next = items.size();
          reports.Done(i, FileReport{});
        }
      }
    };
    if (alone) choose();
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) {
      try {
        threads.push_back(host_.start_thread(work));
      } catch (const std::system_error&) {
        break;  // a limit on processes: fewer threads do it
      }
    }
    if (!alone) choose();
    work();
    for (std::thread& thread : threads) thread.join();
    if (raised) std::rethrow_exception(raised);
  }

  // For each item, the last item before it that formats the same file in
  // place (itself where there is none): paths that name one file in
  // different words, through links or twice, wait for each other.
  std::vector<size_t> SameFileBefore(const std::vector<WalkItem>& items, size_t workers) {
    std::vector<size_t> after(items.size());
    for (size_t i = 0; i < items.size(); ++i) after[i] = i;
    if (workers == 1 || options_.mode != ToolMode::kInPlace) return after;
    std::map<std::pair<uint64_t, uint64_t>, size_t> last;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].error.empty()) continue;
      try {
        const FileSystem::Identity id = host_.files.IdentityOfPath(items[i].path);
        auto [it, first] = last.try_emplace({id.device, id.file}, i);
        if (!first) {
          after[i] = it->second;
          it->second = i;
        }
      } catch (const RunError&) {
        // It fails when formatted, as it would alone.
      }
    }
    return after;
  }

  void FormatItem(size_t index, const WalkItem& item, OrderedReports& reports, FileReport& report, bool alone) {
    if (item.note) {
      report.Error(item.error);
    } else if (!item.error.empty()) {
      report.Fail(item.path, item.error);
    } else {
      FormatFile(index, item.path, item.chosen, reports, report, alone);
    }
  }

  ToolFormatting Formatting(const FileSettings::Chosen& chosen, bool alone) const {
    ToolFormatting formatting;
    formatting.indent_width = chosen.indent_width;
    formatting.line_ends = chosen.line_ends;
    formatting.keep_lines = options_.mode == ToolMode::kDiff;
    if (alone) formatting.start_thread = host_.start_thread;
    return formatting;
  }

  // --check and --diff, once the file is formatted.
  void Report(const std::string& name, const ToolFormatResult& result, FileReport& report) const {
    if (!result.changed) {
      ++report.unchanged;
      return;
    }
    ++report.changed;
    if (options_.mode == ToolMode::kCheck) report.Output(name + "\n");
    if (options_.mode == ToolMode::kDiff)
      report.Output(UnifiedDiff(name, result.old_lines, result.new_lines, result.changed_lines));
  }

  void FormatStandardInput(FileReport& report) {
    // Named with --stdin-filename, the text has that file's settings and
    // name; else the command line's and the defaults, as <stdin>.
    const std::string& path = options_.stdin_filename;
    const std::string name = path.empty() ? kStandardInputName : path;
    std::string bytes;
    try {
      bytes = host_.streams.ReadAllInput();
    } catch (const RunError& error) {
      report.Fail(name, HostErrorMessage(error.number));
      return;
    }
    // A text with NUL bytes is no program text (QuickBASIC's fast-load
    // files are binary): refused, and an editor gets its bytes back.
    if (bytes.find('\0') != std::string::npos) {
      report.Fail(name, kNotText);
      if (options_.mode == ToolMode::kInPlace) report.Output(bytes);
      return;
    }
    FileSettings::Chosen chosen{.indent_width = options_.indent_width, .line_ends = options_.line_ends};
    if (!path.empty()) chosen = settings_.For(path, name);
    for (const std::string& message : chosen.messages) report.Error(message + "\n");
    TextReader reader(bytes);
    TextReader::ReadBytes original = [&bytes, at = size_t{0}](char* buffer, size_t size) mutable {
      const size_t n = std::min(size, bytes.size() - at);
      std::copy_n(bytes.data() + at, n, buffer);
      at += n;
      return n;
    };
    TextOutput output(bytes);
    std::string nesting;
    ToolFormatResult result;
    try {
      result = FormatForTool(reader, original, Formatting(chosen, true),
                             options_.mode == ToolMode::kInPlace ? &output : nullptr,
                             [&](const NestingReport& at) {
                               nesting += name + ":" + std::to_string(at.line) + ": " + at.message + "\n";
                             });
    } catch (const ToolFormatFailure& failure) {
      report.Fail(name + ":" + std::to_string(failure.line), failure.message);
      // An editor puts what comes out in place of its text: it gets that
      // text back unchanged.
      if (options_.mode == ToolMode::kInPlace) report.Output(bytes);
      return;
    }
    report.Error(std::move(nesting));
    if (options_.mode == ToolMode::kInPlace)
      report.Output(result.changed ? std::move(output.text) : std::move(bytes));
    else
      Report(name, result, report);
  }

  void FormatFile(size_t index, const std::string& name, const FileSettings::Chosen& chosen,
                  OrderedReports& reports, FileReport& report, bool alone) {
    FileSystem& files = host_.files;
    std::string target = name;
    HeldLock lock{files};
    OpenFile source{files};
    OpenFile again{files};
    try {
      // A link named here is followed: the file it leads to is replaced.
      if (files.KindOfEntry(name) == FileSystem::Kind::kLink) target = files.ResolveLinks(name);
      // A device or a pipe has no end to read to, and nothing to replace.
      if (files.KindOfEntry(target) == FileSystem::Kind::kOther) {
        report.Fail(name, "not a regular file; left as it was");
        return;
      }
      // A file changed in place takes the lock every run on it takes, the
      // DOS run's too, before it is read.
      if (options_.mode == ToolMode::kInPlace) {
        lock.handle = files.Lock(target);
        if (lock.handle < 0) {
          report.Fail(name, "in use by another run");
          return;
        }
      }
      // Read twice at once: for its lines, and to compare the text with.
      source.handle = files.OpenRead(target);
      again.handle = files.OpenRead(target);
    } catch (const RunError& error) {
      report.Fail(name, HostErrorMessage(error.number));
      return;
    }

    std::string backup;
    std::optional<InPlaceOutput> output;
    FileSystem::Identity read;
    std::atomic<bool> has_nul{false};
    ToolFormatResult result;
    // Nesting errors are reported once the whole file is formatted, and not
    // at all when it cannot be, unless there are too many to hold.
    FileReport nesting;
    for (const std::string& message : chosen.messages) report.Error(message + "\n");
    try {
      if (options_.mode == ToolMode::kInPlace) {
        if (options_.backup) backup = BackupPathOf(files, target);
        output.emplace(files, target, options_.backup ? &backup : nullptr, host_.interruptions);
      }
      // NUL bytes are looked for as the lines are read.
      TextReader reader(ReadingSource([read_block = ReadsFrom(files, source.handle), &has_nul](char* buffer,
                                                                                           size_t size) {
        const size_t n = read_block(buffer, size);
        if (n > 0 && std::memchr(buffer, 0, n) != nullptr) has_nul = true;
        return n;
      }));
      result = FormatForTool(reader, ReadingSource(ReadsFrom(files, again.handle)), Formatting(chosen, alone),
                             output ? &*output : nullptr, [&](const NestingReport& at) {
                               nesting.Error(name + ":" + std::to_string(at.line) + ": " + at.message + "\n");
                               if (nesting.held > kHeldMessages) reports.PrintEarly(index, nesting);
                             });
      read = files.IdentityOf(source.handle);
      source.Close();
      again.Close();
    } catch (const ToolFormatFailure& failure) {
      if (has_nul)
        report.Fail(name, kNotText);
      else
        report.Fail(name + ":" + std::to_string(failure.line), failure.message);
      return;
    } catch (const SourceReadFailure& failure) {
      report.Fail(name, HostErrorMessage(failure.run_error));
      return;
    } catch (const RunError& error) {
      report.Fail(name, HostErrorMessage(error.number));
      return;
    }
    // Refused whatever it would have become: nothing written, no backup.
    if (has_nul) {
      report.Fail(name, kNotText);
      return;
    }
    for (auto& piece : nesting.pieces) report.pieces.push_back(std::move(piece));
    if (options_.mode != ToolMode::kInPlace) {
      Report(name, result, report);
      return;
    }
    if (!result.changed) return;  // not written at all
    try {
      output->Replace(read);
    } catch (const ReplaceFailure& failure) {
      report.Fail(name, failure.message);
      return;
    }
    ++report.changed;
    if (!options_.quiet) report.Error("reformatted " + name + "\n");
  }

  ToolHost& host_;
  const ToolOptions& options_;
  FileSettings settings_;
  WalkFilter walk_filter_;
};

}  // namespace

int RunTool(ToolHost& host, const std::vector<std::string>& words) {
  ToolOptions options;
  try {
    options = ParseToolCommandLine(words);
  } catch (const ToolUsageError& error) {
    host.streams.WriteError("zundrel: " + error.message + "\nTry 'zundrel --help'.\n");
    return kFailed;
  }
  try {
    if (options.help) {
      host.streams.WriteOutput(ToolHelpText());
      return kAllWell;
    }
    if (options.version) {
      host.streams.WriteOutput(ToolVersionText());
      return kAllWell;
    }
  } catch (const RunError& error) {
    host.streams.WriteError(std::string("zundrel: standard output: ") + HostErrorMessage(error.number) + "\n");
    return kFailed;
  }
  ToolRun run(host, options);
  return run.Run();
}
