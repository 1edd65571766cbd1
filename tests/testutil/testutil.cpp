#include "tests/testutil/testutil.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarn::test {

std::string data_path(const std::string &relative)
{
    std::string p = std::string(ZARN_DATA_DIR) + "/" + relative;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? p : std::string();
}

std::vector<std::string> regression_logs(const std::string &folder)
{
    std::vector<std::string> logs;
    const std::string dir = data_path(folder);
    if (dir.empty()) return logs;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".log") continue;
        if (!data_path(folder + "/" + name + ".chk").empty()) logs.push_back(folder + "/" + name);
    }
    std::sort(logs.begin(), logs.end());
    return logs;
}

TempDir::TempDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zarn-test-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    path_ = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> dir_entries(const std::string &dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

RunResult run(const std::vector<std::string> &argv, const std::string &input)
{
    ::signal(SIGPIPE, SIG_IGN);   // a child that stops reading must not end the test
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        std::vector<char *> args;
        for (const auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::fprintf(stderr, "exec %s: %s\n", args[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    RunResult r;
    size_t written = 0;
    int infd = in[1];
    if (input.empty()) {
        ::close(infd);
        infd = -1;
    }
    bool out_open = true, err_open = true;
    char buf[65536];
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        int io = -1, oo = -1, eo = -1;
        if (infd >= 0) { io = n; fds[n++] = {infd, POLLOUT, 0}; }
        if (out_open) { oo = n; fds[n++] = {out[0], POLLIN, 0}; }
        if (err_open) { eo = n; fds[n++] = {err[0], POLLIN, 0}; }
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (io >= 0 && fds[io].revents) {
            ssize_t w = ::write(infd, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            if (w < 0 || written == input.size()) { ::close(infd); infd = -1; }
        }
        if (oo >= 0 && fds[oo].revents) {
            ssize_t k = ::read(out[0], buf, sizeof buf);
            if (k > 0) r.out.append(buf, static_cast<size_t>(k)); else out_open = false;
        }
        if (eo >= 0 && fds[eo].revents) {
            ssize_t k = ::read(err[0], buf, sizeof buf);
            if (k > 0) r.err.append(buf, static_cast<size_t>(k)); else err_open = false;
        }
    }
    if (infd >= 0) ::close(infd);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peak_kb = usage.ru_maxrss;
    return r;
}

bool have_program(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

bool parse_ppm(const std::string &bytes, PpmImage &out)
{
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
        in >> std::ws;
    }
    in >> out.width >> out.height >> maxval;
    if (!in || magic != "P6" || maxval != 255 || out.width <= 0 || out.height <= 0) return false;
    in.get();
    out.rgb = bytes.substr(static_cast<size_t>(in.tellg()));
    return out.rgb.size() >= static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3;
}

}  // namespace zarn::test
