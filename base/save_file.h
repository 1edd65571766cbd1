// The one rule every saver of a user's file follows (objects, routes, the profile):
//  - a file its owner made read-only (no write bit), or one this user may not write, is kept
//    as it is and the caller tells the user;
//  - otherwise it is replaced through a temporary file (base/replace_file.h);
//  - where no temporary file can be made beside it (a read-only directory holding a writable
//    file, as a system-wide install gives a normal user) the file itself is rewritten, its
//    space claimed first so that a full disk fails with the old text whole.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

enum class SaveStatus {
    saved,
    read_only,   // kept untouched: the file is write-protected
    failed,      // errno holds the cause; the old file is as it was
};

SaveStatus SaveUserFile(const std::string &path, std::string_view bytes);

// True when the file exists and SaveUserFile would keep it as read-only.
bool FileIsWriteProtected(const std::string &path);

// What a reader may open: a regular file (or a link to one). Anything else (a FIFO, a
// device, a directory) is refused with errno EINVAL (EISDIR for a directory), ENOENT as
// usual, so that a reader never blocks in open() or read() on a pipe nobody writes.
bool IsReadableRegularFile(const std::string &path);

// Opens a regular file for reading without blocking on a FIFO; -1 with errno set otherwise.
int OpenRegularFile(const char *path);
// The same as a stdio stream ("rb"); null with errno set.
std::FILE *FopenRegularFile(const char *path);
