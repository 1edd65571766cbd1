// Background programs for window tests, and the condition waits every test is built on.
#include "tests/harness/harness.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zarn::test {

bool wait_until(const std::function<bool()> &done, milliseconds timeout, milliseconds poll)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(poll);
    }
}

std::ostream &operator<<(std::ostream &os, const ExitStatus &s)
{
    if (s.exited)
        return os << "exit status " << s.code;
    return os << "killed by signal " << s.signal;
}

Process::Process(const std::vector<std::string> &argv,
                 const std::vector<std::pair<std::string, std::string>> &env,
                 const std::string &cwd, const std::string &log_path)
    : log_path_(log_path)
{
    if (argv.empty())
        throw std::invalid_argument("Process: no program");
    // Everything the child needs is prepared before fork: only async-signal-safe calls after.
    std::vector<std::string> envs;
    for (char **e = environ; *e; ++e) {
        std::string kv = *e;
        std::string key = kv.substr(0, kv.find('='));
        bool replaced = false;
        for (const auto &[k, v] : env)
            replaced = replaced || k == key;
        if (!replaced)
            envs.push_back(kv);
    }
    for (const auto &[k, v] : env)
        if (!v.empty())
            envs.push_back(k + "=" + v);
    std::vector<char *> args, envp;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (auto &e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0)
        throw std::runtime_error("Process: cannot create " + log_path);
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(log);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        // The program starts with the signals' own actions, whatever the test was started
        // under (nohup, a background job): the viewer keeps a HUP or INT it finds ignored.
        for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            ::signal(s, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(args[0], args.data(), envp.data());
        // execve does not search PATH; a bare name is looked up there.
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(log);
}

Process::~Process()
{
    terminate();
}

bool Process::running()
{
    if (status_)
        return false;
    int st = 0;
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == 0)
        return true;
    ExitStatus s;
    if (r == pid_) {
        s.exited = WIFEXITED(st);
        s.code = s.exited ? WEXITSTATUS(st) : -1;
        s.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    }
    status_ = s;
    return false;
}

std::optional<ExitStatus> Process::wait_exit(milliseconds timeout)
{
    wait_until([&] { return !running(); }, timeout, milliseconds(10));
    return status_;
}

void Process::terminate()
{
    if (pid_ <= 0 || !running())
        return;
    ::kill(pid_, SIGTERM);
    if (!wait_exit(milliseconds(3000))) {
        ::kill(pid_, SIGKILL);
        wait_exit(milliseconds(10000));
    }
}

std::string Process::output() const
{
    return read_file(log_path_);
}

}  // namespace zarn::test
