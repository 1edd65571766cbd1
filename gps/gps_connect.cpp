// The GPS server connection attempt.
#include "gps/gps_connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Closes the descriptor unless released.
struct SocketGuard {
    int fd;
    ~SocketGuard()
    {
        if (fd >= 0) close(fd);
    }
    int release()
    {
        const int r = fd;
        fd = -1;
        return r;
    }
};

bool lookup_host(const char *host, in_addr *addr)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &res) == 0 && res) {
        *addr = reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr;
        freeaddrinfo(res);
        return true;
    }
    if (res) freeaddrinfo(res);
    return inet_pton(AF_INET, host, addr) == 1;
}

// Waits for a non-blocking connect to finish; 0 on success, else the error number.
int finish_connect(int fd, int timeout_ms)
{
    pollfd p{fd, POLLOUT, 0};
    int n;
    do {
        n = poll(&p, 1, timeout_ms);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n == 0) return ETIMEDOUT;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return errno;
    return err;
}

GpsConnectResult failure(std::string text, int err)
{
    GpsConnectResult r;
    r.text = std::move(text);
    r.err = err;
    return r;
}

}  // namespace

bool GpsLookupPort(const char *text, uint16_t *port)
{
    if (const servent *s = getservbyname(text, "tcp")) {
        *port = ntohs(static_cast<uint16_t>(s->s_port));
        return true;
    }
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end != '\0' || v <= 0 || v > 65535) return false;
    *port = static_cast<uint16_t>(v);
    return true;
}

GpsConnectResult GpsStartTcp(const char *host, const char *port, bool *in_progress)
{
    *in_progress = false;
    uint16_t port_number = 0;
    if (!GpsLookupPort(port, &port_number))
        return failure(std::string("Can't get \"") + port + "\" service entry.", 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port_number);
    if (!lookup_host(host, &sa.sin_addr))
        return failure(std::string("Unknown GPS host: \"") + host + "\".\n", 0);
    const protoent *proto = getprotobyname("tcp");
    if (!proto)
        return failure("Can't get tcp protocol entry.\nThis is very bad!", 0);
    SocketGuard s{socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, proto->p_proto)};
    if (s.fd < 0)
        return failure("Can't create socket", errno);
    if (connect(s.fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) < 0) {
        if (errno != EINPROGRESS)
            return failure(std::string("Can't connect to ") + host + ":" + port, errno);
        *in_progress = true;
    }
    GpsConnectResult ok;
    ok.fd = s.release();
    return ok;
}

int GpsConnectError(int fd)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return errno;
    return err;
}

GpsConnectResult GpsOpenTcp(const char *host, const char *port, int timeout_ms)
{
    bool in_progress = false;
    GpsConnectResult r = GpsStartTcp(host, port, &in_progress);
    if (r.fd < 0 || !in_progress) return r;
    SocketGuard s{r.fd};
    const int err = finish_connect(s.fd, timeout_ms);
    if (err != 0)
        return failure(std::string("Can't connect to ") + host + ":" + port, err);
    r.fd = s.release();
    return r;
}

std::string GpsConnectMessage(const GpsConnectResult &r)
{
    std::string s = r.text;
    if (r.err != 0) {
        s += '\n';
        s += std::strerror(r.err);
    }
    return s;
}
