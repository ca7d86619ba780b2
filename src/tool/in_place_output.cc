#include "tool/in_place_output.h"

#include <memory>

#include "tool/tool_messages.h"

namespace {

std::string LeftAsItWas(const HostError& error) { return HostErrorMessage(error) + "; left as it was"; }

// A replace that stopped half way: the file's name holds neither text.
std::string WhereTheTextsAre(FileSystem& files, const ReplaceLeftApart& apart) {
  std::string message = HostErrorMessage(apart) + "; the file is not there: ";
  message += apart.old_text_at.empty() ? "its old text is gone" : "its old text is in " + files.ShownPath(apart.old_text_at);
  message += apart.new_text_at.empty() ? ", the formatted text is gone" : ", the formatted text in " + files.ShownPath(apart.new_text_at);
  return message;
}

}  // namespace

void InPlaceOutput::Failed(const std::string& message) {
  if (!failure_) failure_ = message;
  work_.reset();  // removed
}

void InPlaceOutput::CopySource(WorkFile& to, std::optional<uint64_t> size, int handle) {
  const bool own = handle < 0;
  if (own) handle = files_.OpenRead(target_);
  try {
    constexpr size_t kBlock = 1 << 16;
    std::unique_ptr<char[]> block(new char[kBlock]);
    uint64_t left = size.value_or(UINT64_MAX);
    while (left > 0) {
      const size_t n = files_.Read(handle, block.get(), static_cast<size_t>(std::min<uint64_t>(kBlock, left)));
      if (n == 0) break;
      to.Write(std::string_view(block.get(), n));
      left -= n;
    }
  } catch (const HostError&) {
    if (own) {
      try {
        files_.Close(handle);
      } catch (const HostError&) {
      }
    }
    throw;
  }
  if (own) files_.Close(handle);
}

// Closed when it goes out of scope, a failure then unreported.
struct InPlaceOutput::OpenTarget {
  OpenTarget(FileSystem& f, int h) : files(f), handle(h) {}
  OpenTarget(const OpenTarget&) = delete;
  OpenTarget& operator=(const OpenTarget&) = delete;
  FileSystem& files;
  int handle;
  ~OpenTarget() {
    try {
      files.Close(handle);
    } catch (const HostError&) {
    }
  }
};

void InPlaceOutput::Begin(uint64_t same) {
  try {
    CheckReplaceable(files_, target_, backup_);
    // The open file lends the new one its owner, bits, attributes and ACLs.
    work_.emplace(files_, target_, source_, interruptions_);
    if (same > 0) CopySource(*work_, same, -1);
  } catch (const ReplaceFailure& failure) {
    Failed(failure.message);
  } catch (const HostError& error) {
    Failed(LeftAsItWas(error));
  }
}

void InPlaceOutput::Write(std::string_view bytes) {
  if (!work_) return;
  try {
    work_->Write(bytes);
  } catch (const HostError& error) {
    Failed(LeftAsItWas(error));
  }
}

std::string InPlaceOutput::Replace(const FileSystem::Identity& read) {
  if (failure_) throw ReplaceFailure{*failure_};
  try {
    work_->Finish();
    std::optional<WorkFile> kept;
    if (backup_) {
      // Opened again (it was closed so that it can be replaced): lends the
      // backup what it has, and gives it the old text. Checked to be the
      // file read, so the backup holds that text and no later save. Named
      // after the file, as every work file of its run is.
      std::optional<OpenTarget> old;
      old.emplace(files_, files_.OpenRead(target_));
      if (files_.IdentityOf(old->handle) != read) throw ReplaceFailure{kChangedWhileFormatted};
      kept.emplace(files_, target_, old->handle, interruptions_);
      CopySource(*kept, read.size, old->handle);
      old.reset();
      kept->Finish();
    }
    return ReplaceWithWorkFile(files_, target_, *work_, backup_, kept ? &*kept : nullptr, read, interruptions_);
  } catch (const ReplaceLeftApart& apart) {
    throw ReplaceFailure{WhereTheTextsAre(files_, apart)};
  } catch (const HostError& error) {
    throw ReplaceFailure{LeftAsItWas(error)};
  }
}
