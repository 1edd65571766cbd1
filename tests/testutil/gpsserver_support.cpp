// Child processes and a small line client for the tests of the GPS chain.
#include "tests/testutil/gpsserver_support.h"

#include "tests/testutil/testutil.h"

#include <stdexcept>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <system_error>

extern char **environ;

namespace zarn::test {

double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Child::start(const std::vector<std::string> &argv, const std::string &log_path,
                  const std::vector<std::pair<std::string, std::string>> &env)
{
    stop(SIGTERM, 5.0);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // The environment is put together before fork: the child only calls what is safe there.
    std::vector<std::string> vars;
    for (char **e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        bool replaced = false;
        for (const auto &[name, value] : env)
            replaced = replaced || name == key;
        if (!replaced)
            vars.push_back(kv);
    }
    for (const auto &[name, value] : env)
        vars.push_back(name + "=" + value);
    std::vector<char *> envp;
    for (std::string &v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);  // its own group, so that helpers it starts go with it
        int fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (null >= 0)
            dup2(null, 0);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
}

bool Child::exited()
{
    if (pid_ <= 0)
        return true;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        pid_ = -1;
        return true;
    }
    return false;
}

int Child::stop(int sig, double timeout)
{
    if (pid_ <= 0)
        return status_;
    pid_t group = pid_;
    kill(pid_, sig);
    double end = Now() + timeout;
    while (Now() < end) {
        if (exited())
            break;
        usleep(10000);
    }
    if (pid_ > 0) {
        kill(-group, SIGKILL);
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        status_ = -1;
    }
    kill(-group, SIGTERM);  // whatever the child left behind in its group
    return status_;
}

Child::~Child() { stop(SIGTERM, 5.0); }

int StartGpsServer(Child &child, const std::vector<std::string> &args,
                   const std::string &log_path, double timeout)
{
    std::vector<std::string> argv = {ZARN_GPSSERVER_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--port");
    argv.push_back("0");
    write_file(log_path, "");  // no line of an earlier run may be taken for this one
    child.start(argv, log_path);
    static const std::string listening = "listening on 127.0.0.1:";
    double end = Now() + timeout;
    while (Now() < end) {
        std::string text = file_exists(log_path) ? read_file(log_path) : "";
        std::size_t at = text.find(listening);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return std::atoi(text.c_str() + at + listening.size());
        if (child.exited())
            return 0;
        usleep(10000);
    }
    return 0;
}

bool StartGpsfake(Child &child, const std::string &log, int gpsd_port, bool once,
                  const std::string &log_path, double cycle)
{
    std::vector<std::string> argv = {"gpsfake"};
    if (once)
        argv.push_back("-1");
    for (const char *a : {"-q", "-n", "-P"})
        argv.push_back(a);
    argv.push_back(std::to_string(gpsd_port));
    argv.push_back("-c");
    char pace[32];
    std::snprintf(pace, sizeof pace, "%g", cycle);
    argv.push_back(pace);
    argv.push_back(log);
    // The control socket's folder: new for this gpsfake, so no socket of an earlier run sits
    // under the name it waits for.
    const std::string tmpdir = log_path + ".tmp";
    std::error_code ec;
    std::filesystem::remove_all(tmpdir, ec);
    if (!std::filesystem::create_directory(tmpdir, ec))
        return false;
    child.start(argv, log_path,
                {{"TMPDIR", tmpdir},
                 {"GPSD_HOME", std::string(ZARN_SOURCE_DIR) + "/tests/testutil/gpsd_for_gpsfake"}});
    return WaitForPort(gpsd_port, 30.0) && GpsdHasDevice(gpsd_port, 10.0);
}

bool GpsdHasDevice(int port, double timeout)
{
    for (double end = Now() + timeout; Now() < end; usleep(100000)) {
        int fd = ConnectLoopback(port);
        if (fd < 0)
            continue;
        std::string line;
        bool listed = false;
        if (send(fd, "?DEVICES;\n", 10, MSG_NOSIGNAL) == 10)
            while (!(line = ReadLine(fd, 2.0)).empty())
                if (line.find("\"class\":\"DEVICES\"") != std::string::npos) {
                    listed = line.find("\"path\":") != std::string::npos;
                    break;
                }
        close(fd);
        if (listed)
            return true;
    }
    return false;
}

ReservedPort::ReservedPort()
{
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    const bool ok = fd_ >= 0 && setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
                    bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) == 0;
    if (!ok) {
        if (fd_ >= 0) close(fd_);
        throw std::runtime_error("no free loopback port");
    }
    port_ = ntohs(a.sin_port);
}

ReservedPort::~ReservedPort()
{
    if (fd_ >= 0) close(fd_);
}

int ConnectLoopback(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WaitForPort(int port, double timeout)
{
    double end = Now() + timeout;
    while (Now() < end) {
        int fd = ConnectLoopback(port);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        usleep(5000);
    }
    return false;
}

std::string ReadLine(int fd, double timeout)
{
    std::string line;
    double end = Now() + timeout;
    while (Now() < end) {
        pollfd p{fd, POLLIN, 0};
        int ms = static_cast<int>((end - Now()) * 1000) + 1;
        if (poll(&p, 1, ms) != 1)
            break;
        char c;
        ssize_t n = recv(fd, &c, 1, 0);
        if (n != 1)
            break;
        line += c;
        if (c == '\n')
            return line;
    }
    return {};
}

std::string Ask(int fd, const std::string &request, double timeout)
{
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
        return {};
    return ReadLine(fd, timeout);
}

namespace {

std::optional<double> json_number(const std::string &line, const char *key)
{
    const std::string quoted = std::string("\"") + key + "\":";
    std::size_t at = line.find(quoted);
    if (at == std::string::npos)
        return std::nullopt;
    const char *start = line.c_str() + at + quoted.size();
    char *end = nullptr;
    double v = std::strtod(start, &end);
    if (end == start)
        return std::nullopt;
    return v;
}

}  // namespace

std::vector<Tpv> read_tpvs(const std::string &path)
{
    std::vector<Tpv> out;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"class\":\"TPV\"") == std::string::npos)
            continue;
        Tpv t;
        t.mode = static_cast<int>(json_number(line, "mode").value_or(0));
        t.status = static_cast<int>(json_number(line, "status").value_or(1));
        t.lat = json_number(line, "lat");
        t.lon = json_number(line, "lon");
        // gpsd 3.22 reports altHAE, altMSL and "alt" (= altMSL); the server serves altMSL.
        t.alt = json_number(line, "altMSL");
        t.speed = json_number(line, "speed");
        std::size_t at = line.find("\"time\":\"");
        std::tm tm{};
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at + 8, "%d-%d-%dT%d:%d:%d", &tm.tm_year, &tm.tm_mon,
                        &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec) == 6) {
            tm.tm_year -= 1900;
            tm.tm_mon -= 1;
            t.time = timegm(&tm);
        }
        out.push_back(t);
    }
    return out;
}

std::vector<std::string> ReplyPieces(const std::string &reply)
{
    std::vector<std::string> out;
    std::string r = reply;
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r'))
        r.pop_back();
    if (r.rfind("GPSD", 0) != 0)
        return out;
    std::size_t pos = 4;
    while (pos < r.size() && r[pos] == ',') {
        std::size_t next = r.find(',', pos + 1);
        out.push_back(r.substr(pos + 1, next == std::string::npos ? std::string::npos
                                                                  : next - pos - 1));
        pos = next == std::string::npos ? r.size() : next;
    }
    return out;
}

}  // namespace zarn::test
