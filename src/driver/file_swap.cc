#include "driver/file_swap.h"

#include "base/run_error.h"
#include "dos/dos.h"
#include "host/interruptions.h"

void SwapFiles(Dos& dos, const std::string& name) {
  CloseAllFiles(dos);
  // The file that was read is the file that is replaced: a file saved
  // over the source meanwhile stays, and so does the formatted text.
  dos.files.CheckLockedFileUnchanged(name + ".BAS");
  // A linked source keeps its link: the file it leads to is replaced by
  // the work file made beside it, and the backup is a file of its own
  // holding the old text.
  const bool linked = dos.files.SourceIsLinked();
  // Once begun, the swap is completed before a Ctrl-C or a kill ends the
  // run. The work file was born with the source's permissions.
  HeldInterruptions held(dos.interruptions);
  try {
    dos.files.Delete(name + ".BAK");
  } catch (const RunError&) {
    // No backup yet, or one that cannot go: the next step reports it.
  }
  // Where the disk has it (Windows on NTFS), one call: the formatted file
  // keeps what the disk keeps of the old one, which becomes NAME.BAK. Not
  // for a linked source: the call would replace the link.
  if (!linked && dos.files.ReplaceKeepingBackup(name + ".@$@", name + ".BAS", name + ".BAK")) {
    dos.files.ReleaseLock();
    return;
  }
  bool backup = false;
  try {
    backup = dos.files.Link(name + ".BAS", name + ".BAK");
  } catch (const RunError& error) {
    // A linked source's file on another disk than the link can have no
    // second name beside the link.
    if (!linked || error.number != kRenameAcrossDisks) throw;
  }
  if (!backup && linked) {
    // Its backup is a copy then, made whole before the file is replaced.
    dos.files.CopyAsBackup(name + ".BAS", name + ".BAK");
    backup = true;
  }
  if (backup) {
    // NAME.BAS names the old text or the formatted text at every moment.
    // Swapped in one step, the file that left NAME.BAS is checked to be
    // the one that was read, and swapped back if not: no save is lost to
    // a moment between a check and a rename. A disk that cannot swap
    // names renames over NAME.BAS, just after the check above.
    if (!dos.files.ExchangeWithLocked(name + ".@$@", name + ".BAS"))
      dos.files.Replace(name + ".@$@", name + ".BAS");
  } else {
    // A disk without hard links: for a moment there is no NAME.BAS, and
    // the old text is in NAME.BAK. On Windows the work file is writable
    // until it is NAME.BAS, and only then takes the read-only attribute.
    dos.files.Rename(name + ".BAS", name + ".BAK");
    try {
      dos.files.Rename(name + ".@$@", name + ".BAS");
    } catch (const RunError&) {
      // The old text goes back to its name, as the run leaves no backup
      // of a replace that failed.
      try {
        dos.files.Rename(name + ".BAK", name + ".BAS");
      } catch (const RunError&) {
      }
      throw;
    }
    dos.files.CopyPermissions(name + ".BAK", name + ".BAS");
  }
  dos.files.ReleaseLock();
}
