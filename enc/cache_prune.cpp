#include "enc/cache_prune.h"

#include "base/replace_file.h"
#include "enc/cell.h"
#include "enc/cell_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>

namespace {

constexpr const char kSuffix[] = ".zenc";
constexpr size_t kSuffixLen = sizeof kSuffix - 1;

bool ends_with_suffix(const std::string &name)
{
    return name.size() > kSuffixLen && name.compare(name.size() - kSuffixLen, kSuffixLen, kSuffix) == 0;
}

// Whether the conversion in `fd` (modified at `mtime`) will never be read again.
bool unwanted(int fd, std::time_t mtime, std::time_t now)
{
    const bool old = now - mtime > kCellCacheMaxUnused;
    std::string key, source;
    // Another version's or a damaged file: only its age says it is unused (a viewer of
    // that version may still be reading it).
    if (!EncPeekSource(fd, key, source) || source.empty()) return old;
    struct stat st;
    if (stat(source.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR || old;
    CellFiles files;
    std::string why;
    if (!FindCellFiles(source, files, why)) return true;   // no longer a cell
    return files.key != key || old;
}

}  // namespace

int PruneCellCache(const std::string &dir, const std::string &keep, std::time_t now)
{
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return 0;
    int removed = 0;
    std::set<std::string> interrupted;   // entries whose temporaries lie beside them
    const std::string keep_name = keep.empty() ? std::string() : keep.substr(keep.rfind('/') + 1);
    while (const dirent *e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        const size_t at = name.find(std::string(kSuffix) + ".");
        if (at != std::string::npos && at > 0) {
            interrupted.insert(name.substr(0, at + kSuffixLen));
            continue;
        }
        if (!ends_with_suffix(name) || name == keep_name) continue;
        const std::string full = dir + "/" + name;
        const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st, now_st;
        // A reader holds it shared, or another upkeep holds it: not ours to judge now.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && unwanted(fd, st.st_mtime, now) &&
            ::lstat(full.c_str(), &now_st) == 0 && now_st.st_dev == st.st_dev && now_st.st_ino == st.st_ino &&
            ::unlink(full.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    // Temporaries of conversions killed part-way: those no running conversion holds locked.
    for (const auto &base : interrupted) RemoveStaleTemporaries(dir + "/" + base);
    return removed;
}

void TouchCellCache(const std::string &path)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}
