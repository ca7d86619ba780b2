#include "driver/file_swap.h"

#include "platform/dos.h"
#include "platform/run_error.h"

void SwapFiles(Dos& dos, const std::string& name) {
  CloseAllFiles(dos);
  // The formatted file takes the source's place, and its permissions.
  dos.files.CopyPermissions(name + ".BAS", name + ".@$@");
  try {
    dos.files.Delete(name + ".BAK");
  } catch (const RunError&) {
    // No backup yet, or one that cannot go: the rename below reports it.
  }
  dos.files.Rename(name + ".BAS", name + ".BAK");
  dos.files.Rename(name + ".@$@", name + ".BAS");
}
