#include "driver/file_swap.h"

#include "base/run_error.h"
#include "dos/dos.h"
#include "host/interruptions.h"

void SwapFiles(Dos& dos, const std::string& name) {
  CloseAllFiles(dos);
  // The file that was read is the file that is replaced: a file saved
  // over the source meanwhile stays, and so does the formatted text.
  dos.files.CheckLockedFileUnchanged(name + ".BAS");
  // Once begun, the swap is completed before a Ctrl-C or a kill ends the
  // run.
  HeldInterruptions held(dos.interruptions);
  try {
    dos.files.Delete(name + ".BAK");
  } catch (const RunError&) {
    // No backup yet, or one that cannot go: the next step reports it.
  }
  // Where the disk has it (Windows on NTFS), one call: the formatted file
  // keeps what the disk keeps of the old one, which becomes NAME.BAK.
  if (dos.files.ReplaceKeepingBackup(name + ".@$@", name + ".BAS", name + ".BAK")) {
    dos.files.ReleaseLock();
    return;
  }
  if (dos.files.Link(name + ".BAS", name + ".BAK")) {
    // The formatted file takes the source's place, and its permissions;
    // NAME.BAS names the old text or the formatted text at every moment.
    dos.files.CopyPermissions(name + ".BAS", name + ".@$@");
    dos.files.Replace(name + ".@$@", name + ".BAS");
  } else {
    // A disk without hard links: for a moment there is no NAME.BAS, and
    // the old text is in NAME.BAK. The work file is writable until it is
    // NAME.BAS, and then takes the old file's permissions.
    dos.files.Rename(name + ".BAS", name + ".BAK");
    dos.files.Rename(name + ".@$@", name + ".BAS");
    dos.files.CopyPermissions(name + ".BAK", name + ".BAS");
  }
  dos.files.ReleaseLock();
}
