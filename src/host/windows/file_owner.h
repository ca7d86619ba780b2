#ifndef ZUNDREL_HOST_WINDOWS_FILE_OWNER_H_
#define ZUNDREL_HOST_WINDOWS_FILE_OWNER_H_

// Whether the file open as `file` (with READ_CONTROL) belongs to the user
// this program runs as, to the owner this user's new files get (an
// elevated administrator's belong to Administrators), or to the owner of
// the file open as `like` (null: none). True where the disk keeps no
// owners (FAT). The security calls come from advapi32.dll, loaded from the
// system folder on first use: most runs never ask.
bool OwnedByUsOrLike(void* file, void* like);

#endif  // ZUNDREL_HOST_WINDOWS_FILE_OWNER_H_
