#include "enc/cache.h"

#include "enc/cache_prune.h"
#include "enc/cell_files.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr const char *kConverter = "zarn-convert";

bool executable(const fs::path &p) { return access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p); }

// Runs the converter without a shell; its standard error is collected in `err`, and the
// "progress N" lines of its standard output go to `progress`.
bool run_converter(const std::string &cell, const std::string &out, std::string &err, void (*progress)(int))
{
    const std::string prog = EncConverterProgram();
    int errfd[2], outfd[2];
    if (pipe2(errfd, O_CLOEXEC) != 0) {
        err = std::strerror(errno);
        return false;
    }
    if (pipe2(outfd, O_CLOEXEC) != 0) {
        err = std::strerror(errno);
        close(errfd[0]);
        close(errfd[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, errfd[1], 2);
    posix_spawn_file_actions_adddup2(&fa, outfd[1], 1);
    char *argv[] = {const_cast<char *>(prog.c_str()), const_cast<char *>("enc"), const_cast<char *>("import"),
                    const_cast<char *>(cell.c_str()), const_cast<char *>(out.c_str()), nullptr};
    pid_t pid;
    const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(errfd[1]);
    close(outfd[1]);
    if (rc != 0) {
        close(errfd[0]);
        close(outfd[0]);
        err = "cannot start " + prog + ": " + std::strerror(rc);
        return false;
    }
    std::string lines;
    pollfd fds[2] = {{errfd[0], POLLIN, 0}, {outfd[0], POLLIN, 0}};
    int open_fds = 2;
    char buf[4096];
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
                continue;
            }
            if (i == 0) {
                err.append(buf, static_cast<size_t>(n));
                continue;
            }
            lines.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = lines.find('\n')) != std::string::npos; lines.erase(0, nl + 1))
                if (progress && lines.compare(0, 9, "progress ") == 0) progress(std::atoi(lines.c_str() + 9));
            if (lines.size() > 4096) lines.clear();   // no line of ours is that long
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    while (!err.empty() && err.back() == '\n') err.pop_back();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (err.empty()) err = prog + " failed";
    return false;
}

}  // namespace

std::string EncConverterProgram()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        // Beside this program (installed), or in the build tree's tool/ folder.
        const fs::path dir = fs::path(self).parent_path();
        for (const fs::path &p : {dir / kConverter, dir.parent_path() / "tool" / kConverter})
            if (executable(p)) return p.string();
    }
    return std::string(ZARN_BINDIR) + "/" + kConverter;
}

bool EncOpenCell(const std::string &path, EncCell &out, std::string &why, bool *converted, void (*progress)(int))
{
    if (converted) *converted = false;
    CellFiles files;
    if (!FindCellFiles(path, files, why)) return false;
    const std::string cache = CellCachePath(path);
    if (cache.empty()) {
        why = "no cache folder (neither XDG_CACHE_HOME nor HOME is set)";
        return false;
    }
    std::string stale;
    if (EncLoadFile(cache, out, stale) && out.source_key == files.key) {
        TouchCellCache(cache);   // its last use, for the upkeep's age
        return true;
    }
    std::error_code ec;
    fs::create_directories(fs::path(cache).parent_path(), ec);
    if (ec) {
        why = "cannot make the cache folder " + fs::path(cache).parent_path().string() + ": " + ec.message();
        return false;
    }
    std::string err;
    if (converted) *converted = true;
    const bool ran = run_converter(path, cache, err, progress);
    // The cache grows only here: here it is kept small.
    PruneCellCache(fs::path(cache).parent_path().string(), cache, std::time(nullptr));
    if (!ran) {
        why = err;
        return false;
    }
    if (!EncLoadFile(cache, out, why)) {
        why = "the converted cell " + cache + " " + why;
        return false;
    }
    return true;
}
