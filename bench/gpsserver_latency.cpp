// Fix latency through zarn-gpsserver: from the moment gpsd writes a TPV report to the moment
// a client holds the reply that carries it, with 1, 10 and 100 clients. A small stand-in
// for gpsd speaks its JSON watch protocol, so every report's departure time is known
// exactly; the clients ask "P" without pause, so a reply leaves the server as soon as the
// new fix is there. Counters: median_us and p99_us over every client's latency.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd &&o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd &operator=(Fd &&o) noexcept
    {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd()
    {
        if (fd >= 0) close(fd);
    }
};

int listen_loopback(int *port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

int connect_loopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool write_all(int fd, const std::string &s)
{
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// zarn-gpsserver on a free port, reading fixes from the stand-in gpsd.
struct Server {
    pid_t pid = -1;
    int port = 0;
    Fd gpsd;   // the server's connection to the stand-in

    ~Server()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    bool start(std::string &why)
    {
        int gpsd_port = 0;
        Fd listener(listen_loopback(&gpsd_port));
        if (listener.fd < 0) return fail(why, "cannot listen for the server's gpsd link");
        int err_pipe[2];
        if (pipe2(err_pipe, O_CLOEXEC) != 0) return fail(why, "pipe");
        const std::string gpsd_arg = "127.0.0.1:" + std::to_string(gpsd_port);
        pid = fork();
        if (pid == 0) {
            dup2(err_pipe[1], 2);
            execl(ZARN_GPSSERVER_BIN, ZARN_GPSSERVER_BIN, "--port", "0", "--gpsd",
                  gpsd_arg.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(err_pipe[1]);
        Fd err(err_pipe[0]);
        // Its first line names the address it serves.
        std::string said;
        char ch;
        while (said.find('\n') == std::string::npos && read(err.fd, &ch, 1) == 1) said += ch;
        const std::size_t colon = said.rfind(':');
        if (said.find("listening on") == std::string::npos || colon == std::string::npos)
            return fail(why, "zarn-gpsserver did not start: " + said);
        port = std::atoi(said.c_str() + colon + 1);

        // It first probes gpsd's port with a connection it closes at once; the one that
        // then sends the watch request is the link.
        char buf[512];
        for (int tries = 0; tries < 4; ++tries) {
            pollfd p{listener.fd, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1) return fail(why, "zarn-gpsserver did not connect to gpsd");
            gpsd = Fd(accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC));
            p = pollfd{gpsd.fd, POLLIN, 0};
            if (poll(&p, 1, 5000) == 1 && recv(gpsd.fd, buf, sizeof buf, 0) > 0) break;
            gpsd = Fd();
        }
        if (gpsd.fd < 0) return fail(why, "no watch request from zarn-gpsserver");
        const int one = 1;
        setsockopt(gpsd.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The greeting gpsd gives a watcher.
        write_all(gpsd.fd,
                  "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\","
                  "\"proto_major\":3,\"proto_minor\":14}\r\n"
                  "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\","
                  "\"path\":\"/dev/ttyS9\",\"activated\":\"2026-01-01T00:00:00.000Z\"}]}\r\n"
                  "{\"class\":\"WATCH\",\"enable\":true,\"json\":true}\r\n");
        return true;
    }

    static bool fail(std::string &why, const std::string &text)
    {
        why = text;
        return false;
    }
};

std::string tpv(int seq)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"class\":\"TPV\",\"device\":\"/dev/ttyS9\",\"mode\":3,"
                  "\"time\":\"2026-01-01T00:00:%02d.000Z\",\"lat\":45.%06d,"
                  "\"lon\":-122.650000,\"alt\":61.0,\"speed\":0.2}\r\n",
                  seq % 60, seq);
    return text;
}

// Each client keeps one "P" request outstanding and reads its reply lines.
struct Client {
    Fd fd;
    std::string line;
    bool seen = false;
};

void BM_FixLatency(benchmark::State &state)
{
    Server server;
    std::string why;
    if (!server.start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::vector<Client> clients(static_cast<std::size_t>(state.range(0)));
    for (Client &c : clients) {
        c.fd = Fd(connect_loopback(server.port));
        if (c.fd.fd < 0 || !write_all(c.fd.fd, "P")) {
            state.SkipWithError("cannot connect to zarn-gpsserver");
            return;
        }
    }
    std::vector<pollfd> fds(clients.size());
    std::vector<double> latencies;
    char buf[4096];
    int seq = 0;
    for (auto _ : state) {
        ++seq;
        char want[32];
        std::snprintf(want, sizeof want, "P=45.%06d ", seq);
        for (Client &c : clients) c.seen = false;
        std::size_t waiting = clients.size();
        const Clock::time_point sent = Clock::now();
        write_all(server.gpsd.fd, tpv(seq));
        while (waiting > 0) {
            for (std::size_t i = 0; i < clients.size(); ++i) fds[i] = {clients[i].fd.fd, POLLIN, 0};
            if (poll(fds.data(), fds.size(), 5000) <= 0) {
                state.SkipWithError("a reply never came");
                return;
            }
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                Client &c = clients[i];
                const ssize_t n = recv(c.fd.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0) continue;
                for (ssize_t k = 0; k < n; ++k) {
                    if (buf[k] != '\n') {
                        c.line += buf[k];
                        continue;
                    }
                    if (!c.seen && c.line.find(want) != std::string::npos) {
                        c.seen = true;
                        --waiting;
                        latencies.push_back(
                            std::chrono::duration<double, std::micro>(Clock::now() - sent)
                                .count());
                    }
                    c.line.clear();
                    write_all(c.fd.fd, "P");   // ask again at once
                }
            }
        }
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["median_us"] = latencies[latencies.size() / 2];
        state.counters["p99_us"] = latencies[std::min(latencies.size() - 1,
                                                      latencies.size() * 99 / 100)];
    }
}

}  // namespace

BENCHMARK(BM_FixLatency)->Arg(1)->Arg(10)->Arg(100)->Iterations(300)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
