#include "follow/cell_conversion.h"

#include "enc/cache.h"
#include "enc/cell_files.h"
#include "shell/app_state.h"

#include <X11/Intrinsic.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

extern char **environ;

namespace {

struct Conversion {
    LibraryBounds *library = nullptr;
    void (*converted)() = nullptr;
    std::set<std::string> tried;   // this run: a cell that fails is not tried again
    pid_t pid = -1;
    int fd = -1;
    XtInputId input = 0;
    MapChoice cell;
} conv;

void start_next();

// The converter's output closed: it has ended.
void finished(XtPointer, int *fd, XtInputId *)
{
    char buf[512];
    const ssize_t n = ::read(*fd, buf, sizeof buf);
    if (n > 0 || (n < 0 && errno == EINTR)) return;   // its progress lines are not shown
    XtRemoveInput(conv.input);
    conv.input = 0;
    ::close(conv.fd);
    conv.fd = -1;
    int status = 0;
    while (::waitpid(conv.pid, &status, 0) < 0 && errno == EINTR) {
    }
    conv.pid = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && conv.library) {
        const std::size_t before = conv.library->index().size();
        conv.library->reread(conv.cell);
        if (conv.library->index().size() > before && conv.converted) conv.converted();
    }
    start_next();
}

// Runs the converter without a shell for the cell, its output to a pipe the loop watches.
bool spawn(const std::string &cell, const std::string &out)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const std::string prog = EncConverterProgram();
    char *argv[] = {const_cast<char *>(prog.c_str()), const_cast<char *>("enc"), const_cast<char *>("import"),
                    const_cast<char *>(cell.c_str()), const_cast<char *>(out.c_str()), nullptr};
    const int rc = posix_spawn(&conv.pid, prog.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipefd[1]);
    if (rc != 0) {
        ::close(pipefd[0]);
        conv.pid = -1;
        return false;
    }
    conv.fd = pipefd[0];
    conv.input = XtAppAddInput(app.app_context, conv.fd, reinterpret_cast<XtPointer>(XtInputReadMask), finished, nullptr);
    return true;
}

void start_next()
{
    if (!conv.library || conv.pid >= 0) return;
    for (const MapChoice &m : conv.library->unconverted()) {
        const std::string path = conv.library->mapdir() + "/" + m.file;
        if (!conv.tried.insert(path).second) continue;
        const std::string out = CellCachePath(path);
        if (out.empty()) return;
        conv.cell = m;
        if (spawn(path, out)) return;
    }
}

}  // namespace

void ConvertLibraryCells(LibraryBounds &library, void (*converted)())
{
    conv.library = &library;
    conv.converted = converted;
    start_next();
}

void StopCellConversion()
{
    if (conv.pid < 0) return;
    ::kill(conv.pid, SIGTERM);
    while (::waitpid(conv.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    conv.pid = -1;
}
