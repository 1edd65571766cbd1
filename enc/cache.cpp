#include "enc/cache.h"

#include "enc/cell_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr const char *kConverter = "zarn-convert";

bool executable(const fs::path &p) { return access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p); }

// Runs the converter without a shell; its standard error is collected in `err`.
bool run_converter(const std::string &cell, const std::string &out, std::string &err)
{
    const std::string prog = EncConverterProgram();
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) {
        err = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(prog.c_str()), const_cast<char *>("enc"), const_cast<char *>("import"),
                    const_cast<char *>(cell.c_str()), const_cast<char *>(out.c_str()), nullptr};
    pid_t pid;
    const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        err = "cannot start " + prog + ": " + std::strerror(rc);
        return false;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) err.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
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

bool EncOpenCell(const std::string &path, EncCell &out, std::string &why, bool *converted)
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
    if (EncLoadFile(cache, out, stale) && out.source_key == files.key) return true;
    std::error_code ec;
    fs::create_directories(fs::path(cache).parent_path(), ec);
    if (ec) {
        why = "cannot make the cache folder " + fs::path(cache).parent_path().string() + ": " + ec.message();
        return false;
    }
    std::string err;
    if (converted) *converted = true;
    if (!run_converter(path, cache, err)) {
        why = err;
        return false;
    }
    if (!EncLoadFile(cache, out, why)) {
        why = "the converted cell " + cache + " " + why;
        return false;
    }
    return true;
}
