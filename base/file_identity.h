// What a shown map file was when it was opened: its inode, size and modification time, and
// its path. A drawing compares them with the file now, so a file replaced or cut while it
// is shown is noticed before anything reads it again.
#pragma once
#include <ctime>
#include <string>
#include <sys/types.h>

struct FileIdentity {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified {};
};

// The identity of the open descriptor `fd`, opened from `path`. False when fstat fails.
bool file_identity_of(int fd, const std::string &path, FileIdentity &out);
// Whether the file at the identity's path is no longer the file it describes: another
// file under that name, or the same file with another size or modification time.
bool file_identity_changed(const FileIdentity &id);
