#ifndef ZUNDREL_TOOL_IN_PLACE_OUTPUT_H_
#define ZUNDREL_TOOL_IN_PLACE_OUTPUT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "tool/file_replace.h"
#include "tool/tool_format.h"

// The formatted text of a file formatted in place, written to a work file
// beside it as it is laid out, from the batch of its first difference on,
// each batch straight from its bytes on the thread that has them
// (WorkFile::Write). The bytes before that batch, when it is not the
// first, are the file's own: copied from the file opened again. A failure
// is kept, and reported by Replace once the whole file is formatted, so
// that every nesting error is reported first; nothing more is written
// after it.
class InPlaceOutput : public FormattedOutput {
 public:
  // `source`: the file, open for reading while it is formatted; the work
  // file is born like it. `backup`: where the old text goes (NAME.BAK), or
  // null. `interruptions`: they remove the work files, and the renames wait
  // for them (none when null).
  InPlaceOutput(FileSystem& files, const std::string& target, int source, const std::string* backup,
                Interruptions* interruptions = nullptr)
      : files_(files), target_(target), source_(source), backup_(backup), interruptions_(interruptions) {}

  void Begin(uint64_t same) override;
  void Write(std::string_view bytes) override;

  // Puts the text in place of the file, which must still be the one
  // `read`, as ReplaceWithWorkFile does, and returns its warning. Throws
  // ReplaceFailure with the message for the path, which says where each
  // text is.
  std::string Replace(const FileSystem::Identity& read);

 private:
  void Failed(const std::string& message);
  struct OpenTarget;
  // Copies the file's first `size` bytes (all when `size` is none) from
  // the open `handle`, or from the file opened for it when -1.
  void CopySource(WorkFile& to, std::optional<uint64_t> size, int handle);

  FileSystem& files_;
  const std::string& target_;
  int source_;
  const std::string* backup_;
  Interruptions* interruptions_;
  std::optional<WorkFile> work_;
  std::optional<std::string> failure_;
};

#endif  // ZUNDREL_TOOL_IN_PLACE_OUTPUT_H_
