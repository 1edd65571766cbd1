// Saving a file the user keeps: the bytes go to a temporary file with a unique name in the
// same directory, are flushed to the disk, and the temporary file is then renamed over the
// old one. A crash, a kill or a full disk therefore never leaves a half-written file: the
// reader sees the old file or the whole new one. A file kept as a symbolic link stays one
// (the file it finally names is replaced, even when that does not exist yet); the old file's
// permission bits are kept, a new file gets 0666 under the umask.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// One replacement written in pieces, for writers that stream (a decoded chart is far larger
// than anything worth holding in memory). Until Commit succeeds the old file is untouched;
// a replacement that is dropped uncommitted removes its temporary file.
class FileReplacement {
public:
    explicit FileReplacement(const std::string &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // False once anything failed; Error() then holds the errno of the first failure.
    bool Ok() const { return error_ == 0; }
    int Error() const { return error_; }

    // Appends bytes (buffered). False when this or an earlier step failed.
    bool Write(const void *data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

    // Flushes, syncs and renames over the target. False with Error() set when any step
    // failed; the temporary file is then gone and the old file as it was.
    bool Commit();

    // The file actually replaced: the path, or what its chain of symbolic links names.
    const std::string &Target() const { return target_; }

private:
    bool flush_buffer();
    bool write_all(const char *p, std::size_t size);
    void fail(int error);
    void discard();
    void start_writeback();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool done_ = false;
    std::string buffer_;
    std::size_t written_ = 0, sent_ = 0;   // bytes written, and those handed to the disk
};

// The whole file at once. False when anything failed; errno then holds the cause, the old
// file is untouched and no temporary file is left.
bool ReplaceFile(const std::string &path, std::string_view bytes);

// Removes what saves of `path` killed part-way left behind: "NAME.XXXXXX" beside it, a regular
// file of this user that no running save holds locked. For the start of a program whose files
// are saved through ReplaceFile.
void RemoveStaleTemporaries(const std::string &path);
