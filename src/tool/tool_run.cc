#include "tool/tool_run.h"

#include <string_view>

#include "base/run_error.h"
#include "host/file_system.h"
#include "host/std_streams.h"
#include "indent/layout_messages.h"
#include "tool/backup_name.h"
#include "tool/file_replace.h"
#include "tool/file_settings.h"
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

// Standard output could not be written: nothing more can be reported there.
// A lock on a file, given back when it goes out of scope.
struct HeldLock {
  FileSystem& files;
  int handle = -1;
  ~HeldLock() {
    if (handle >= 0) files.Unlock(handle);
  }
};

struct OutputFailure {
  int run_error;
};

class ToolRun {
 public:
  ToolRun(ToolHost& host, const ToolOptions& options)
      : host_(host),
        options_(options),
        settings_(host.settings, {options.indent_width, options.indent_given, options.line_ends,
                                  options.line_ends_given}),
        walk_filter_(host.ignored, options.excludes) {}

  int Run() {
    try {
      if (options_.paths.size() == 1 && options_.paths[0] == "-") {
        FormatStandardInput();
      } else {
        for (const std::string& path : options_.paths) FormatPath(path);
      }
    } catch (const OutputFailure& failure) {
      Error(std::string("zundrel: standard output: ") + HostErrorMessage(failure.run_error) + "\n");
      return kFailed;
    }
    if (options_.mode == ToolMode::kCheck && !options_.quiet)
      Error(std::to_string(changed_) + (changed_ == 1 ? " file" : " files") + " would be reformatted, " +
            std::to_string(unchanged_) + " unchanged\n");
    if (failed_) return kFailed;
    if (changed_ > 0 && options_.mode != ToolMode::kInPlace) return kWouldChange;
    return kAllWell;
  }

 private:
  void Error(const std::string& text) { host_.streams.WriteError(text); }
  void Output(std::string_view text) {
    try {
      host_.streams.WriteOutput(text);
    } catch (const RunError& error) {
      throw OutputFailure{error.number};
    }
  }
  void Fail(const std::string& name, const std::string& message) {
    Error(name + ": " + message + "\n");
    failed_ = true;
  }

  // The formatted text of the file at `path` (empty: none), named `name`,
  // with the nesting errors reported; false when the source cannot be
  // formatted (reported).
  bool Format(const std::string& path, const std::string& name, std::string_view bytes,
              ToolFormatResult& result) {
    FileSettings::Chosen chosen{options_.indent_width, options_.line_ends, {}};
    if (!path.empty()) chosen = settings_.For(path, name);
    for (const std::string& message : chosen.messages) Error(message + "\n");
    try {
      result = FormatForTool(bytes, chosen.indent_width, chosen.line_ends,
                             options_.mode == ToolMode::kDiff);
    } catch (const ToolFormatFailure& failure) {
      Fail(name + ":" + std::to_string(failure.line), failure.message);
      return false;
    }
    for (const NestingBreak& at : result.breaks)
      Error(name + ":" + std::to_string(at.line) + ": " + NestingMessage(at) + "\n");
    return true;
  }

  // --check and --diff; true when the text would change.
  bool Report(const std::string& name, std::string_view bytes, const ToolFormatResult& result) {
    const bool changes = result.text != bytes;
    if (changes) {
      ++changed_;
      if (options_.mode == ToolMode::kCheck) Output(name + "\n");
      if (options_.mode == ToolMode::kDiff)
        Output(UnifiedDiff(name, result.old_lines, result.new_lines, result.changed));
    } else {
      ++unchanged_;
    }
    return changes;
  }

  void FormatStandardInput() {
    // Named with --stdin-filename, the text has that file's settings and
    // name; else the command line's and the defaults, as <stdin>.
    const std::string& path = options_.stdin_filename;
    const std::string name = path.empty() ? kStandardInputName : path;
    std::string bytes;
    try {
      bytes = host_.streams.ReadAllInput();
    } catch (const RunError& error) {
      Fail(name, HostErrorMessage(error.number));
      return;
    }
    ToolFormatResult result;
    if (IsBinary(name, bytes) || !Format(path, name, bytes, result)) {
      // An editor puts what comes out in place of its text: it gets that
      // text back unchanged.
      if (options_.mode == ToolMode::kInPlace) Output(bytes);
      return;
    }
    if (options_.mode == ToolMode::kInPlace)
      Output(result.text);
    else
      Report(name, bytes, result);
  }

  // A text with NUL bytes is no program text (QuickBASIC's fast-load
  // files are binary): it is refused, not formatted. True when refused.
  bool IsBinary(const std::string& name, std::string_view bytes) {
    if (bytes.find('\0') == std::string_view::npos) return false;
    Fail(name, "not a text file (NUL bytes); left as it was");
    return true;
  }

  // Why `backup` cannot be the backup of `target`: it is the target, or the
  // backup of another file of this run. Empty when it can.
  std::string BackupClash(FileSystem& files, const std::string& target, const std::string& backup,
                          const FileSystem::Identity& read) {
    if (backup == target) return "would be its own backup " + backup;
    FileSystem::Identity there;
    bool exists = false;
    try {
      exists = files.KindOfEntry(backup) == FileSystem::Kind::kFile;
      if (exists) there = files.IdentityOfPath(backup);
    } catch (const RunError&) {
      exists = false;
    }
    if (exists && there.device == read.device && there.file == read.file)
      return "would be its own backup " + backup;
    for (const std::string& taken : backups_) {
      bool same = taken == backup;
      if (!same && exists) {
        try {
          const FileSystem::Identity other = files.IdentityOfPath(taken);
          same = other.device == there.device && other.file == there.file;
        } catch (const RunError&) {
        }
      }
      if (same) return "its backup " + backup + " is another file's in this run";
    }
    return "";
  }

  void FormatPath(const std::string& path) {
    std::vector<SourceEntry> entries = CollectSources(host_.files, path, &walk_filter_);
    if (entries.empty() && !options_.quiet) Error(path + ": no .bas files in this folder\n");
    for (const SourceEntry& entry : entries) {
      if (!entry.error.empty())
        Fail(entry.path, entry.error);
      else
        FormatFile(entry.path);
    }
  }

  std::string ReadAll(const std::string& path, FileSystem::Identity* read = nullptr) {
    FileSystem& files = host_.files;
    int handle = files.OpenRead(path);
    std::string bytes;
    try {
      char block[1 << 16];
      while (size_t n = files.Read(handle, block, sizeof block)) bytes.append(block, n);
      if (read) *read = files.IdentityOf(handle);
    } catch (const RunError&) {
      files.Close(handle);
      throw;
    }
    files.Close(handle);
    return bytes;
  }

  void FormatFile(const std::string& name) {
    FileSystem& files = host_.files;
    std::string target = name;
    std::string bytes;
    FileSystem::Identity read;
    HeldLock lock{files};
    try {
      // A link named here is followed: the file it leads to is replaced.
      if (files.KindOfEntry(name) == FileSystem::Kind::kLink) target = files.ResolveLinks(name);
      // A device or a pipe has no end to read to, and nothing to replace.
      if (files.KindOfEntry(target) == FileSystem::Kind::kOther) {
        Fail(name, "not a regular file; left as it was");
        return;
      }
      // A file changed in place takes the lock every run on it takes, the
      // DOS run's too, before it is read.
      if (options_.mode == ToolMode::kInPlace) {
        lock.handle = files.Lock(target);
        if (lock.handle < 0) {
          Fail(name, "in use by another run");
          return;
        }
      }
      bytes = ReadAll(target, &read);
    } catch (const RunError& error) {
      Fail(name, HostErrorMessage(error.number));
      return;
    }
    if (IsBinary(name, bytes)) return;
    ToolFormatResult result;
    if (!Format(name, name, bytes, result)) return;
    if (options_.mode != ToolMode::kInPlace) {
      Report(name, bytes, result);
      return;
    }
    if (result.text == bytes) return;  // not written at all
    try {
      std::string backup;
      if (options_.backup) {
        backup = BackupPathOf(files, target);
        // A file is never its own backup, and no two files share one.
        if (const std::string clash = BackupClash(files, target, backup, read); !clash.empty()) {
          Fail(name, clash + "; left as it was");
          return;
        }
        backups_.push_back(backup);
      }
      ReplaceFileText(files, target, result.text, options_.backup ? &backup : nullptr, bytes, read,
                      host_.interruptions);
    } catch (const ReplaceFailure& failure) {
      Fail(name, failure.message);
      return;
    } catch (const RunError& error) {
      Fail(name, HostErrorMessage(error.number) + "; left as it was");
      return;
    }
    ++changed_;
    if (!options_.quiet) Error("reformatted " + name + "\n");
  }

  ToolHost& host_;
  const ToolOptions& options_;
  FileSettings settings_;
  WalkFilter walk_filter_;
  int changed_ = 0;
  int unchanged_ = 0;
  bool failed_ = false;
  // The backups written in this run.
  std::vector<std::string> backups_;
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
