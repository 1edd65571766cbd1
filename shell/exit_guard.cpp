#include "shell/exit_guard.h"

#include "shell/hook_list.h"
#include "profile/profile.h"
#include "shell/profile_save.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

HookList<ExitSaver> &exit_savers() { static HookList<ExitSaver> l; return l; }
HookList<PendingSaver> &pending_savers() { static HookList<PendingSaver> l; return l; }

// The handler only writes the signal number into a pipe; the event loop reads it, so the
// saving runs outside the handler, where any call is safe.
int wake_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void on_signal(int sig)
{
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &b, 1);
    errno = saved;
}

[[noreturn]] void end_as(int sig)
{
    std::fflush(nullptr);
    // Ended by the signal itself, as the sender expects to see it.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    ::_exit(128 + sig);
}

void signal_input(XtPointer, int *fd, XtInputId *)
{
    unsigned char b = 0;
    if (::read(*fd, &b, 1) != 1) return;
    // A second signal while saving must not start another save.
    for (int s : kSignals) ::signal(s, SIG_IGN);
    std::fprintf(stderr, "zarn: %s; saving what was pending\n", ::strsignal(b));
    RunPendingSavers();
    end_as(b);
}

int connection_lost(Display *)
{
    // Xlib ends the program when this returns, and no X request may be made now.
    std::fprintf(stderr, "zarn: the X connection was lost; saving what was pending\n");
    RunPendingSavers();
    std::fflush(nullptr);
    ::_exit(1);
}

void save_profile() { SaveProfile(); }

}  // namespace

void OnExitSave(int order, ExitSaver saver) { exit_savers().add(order, saver); }
void OnPendingSave(int order, PendingSaver saver) { pending_savers().add(order, saver); }

bool RunExitSavers()
{
    bool ok = true;
    exit_savers().each([&](ExitSaver s) { ok = ok && s(); });
    return ok;
}

void RunPendingSavers()
{
    pending_savers().run();
    save_profile();
}

void InstallExitGuard(XtAppContext context)
{
    XSetIOErrorHandler(connection_lost);
    if (wake_pipe[0] >= 0) return;
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("zarn: signal pipe");
        return;
    }
    XtAppAddInput(context, wake_pipe[0], reinterpret_cast<XtPointer>(XtInputReadMask),
                  signal_input, nullptr);
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) {
        // A signal the parent had ignored (nohup, a background job's SIGINT) stays ignored.
        struct sigaction was {};
        if (sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        sigaction(s, &sa, nullptr);
    }
}
