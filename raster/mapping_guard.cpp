#include "raster/mapping_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

thread_local sigjmp_buf *t_guard = nullptr;
struct sigaction g_previous {};

void on_sigbus(int sig, siginfo_t *info, void *context)
{
    if (t_guard)
        siglongjmp(*t_guard, 1);
    // Not ours: as before this handler came.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

void install()
{
    struct sigaction sa {};
    sa.sa_sigaction = on_sigbus;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &g_previous);
}

}  // namespace

bool mapping_guarded(void (*work)(void *context), void *context)
{
    static std::once_flag installed;
    std::call_once(installed, install);
    sigjmp_buf here;
    sigjmp_buf *outer = t_guard;
    if (sigsetjmp(here, 1) != 0) {
        t_guard = outer;
        return false;
    }
    t_guard = &here;
    work(context);
    t_guard = outer;
    return true;
}
