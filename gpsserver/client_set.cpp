// Accepting, reading, answering and dropping GPS server clients.
#include "gpsserver/client_set.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string address_text(const sockaddr *sa, socklen_t len)
{
    char host[NI_MAXHOST] = "?", serv[NI_MAXSERV] = "?";
    getnameinfo(sa, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV);
    std::string h = host;
    if (h.find(':') != std::string::npos)
        h = "[" + h + "]";
    return h + ":" + serv;
}

// Sends what the socket takes now; false when the client is gone.
bool flush_client(ServerClient &c)
{
    while (!c.out.empty()) {
        ssize_t n = ::send(c.fd.get(), c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.out.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
    return true;
}

// Reads once and queues the answers; false when the client is to be closed.
bool read_client(ClientSet &set, ServerClient &c, const GpsServedFix &fix)
{
    char buf[4096];
    ssize_t n = ::recv(c.fd.get(), buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    std::vector<std::string> requests;
    SplitGpsRequests(std::string_view(buf, static_cast<std::size_t>(n)), requests);
    for (const std::string &letters : requests) {
        c.out += FormatGpsReply(fix, letters);
        if (c.out.size() > set.max_output) {
            ++set.dropped;
            std::fprintf(stderr, "zarn-gpsserver: dropping %s: it does not read its replies\n",
                         c.peer.c_str());
            return false;
        }
    }
    return flush_client(c);
}

void accept_clients(ClientSet &set)
{
    for (;;) {
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        int fd = ::accept4(set.listener.get(), reinterpret_cast<sockaddr *>(&ss), &len,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;  // EAGAIN (all taken), or a connection that died before we got it
        UniqueFd client(fd);
        if (set.clients.size() >= set.max_clients)
            continue;  // refused by closing: the server's resources stay bounded
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<ServerClient>();
        c->fd = std::move(client);
        c->peer = address_text(reinterpret_cast<sockaddr *>(&ss), len);
        set.clients.push_back(std::move(c));
    }
}

}  // namespace

bool ClientSetListen(ClientSet &set, const std::string &addr, const std::string &port,
                     std::string &error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *res = nullptr;
    int rc = getaddrinfo(addr.empty() ? nullptr : addr.c_str(), port.c_str(), &hints, &res);
    if (rc != 0) {
        error = "cannot resolve " + addr + ":" + port + ": " + gai_strerror(rc);
        return false;
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo *)> guard(res, freeaddrinfo);
    error = "no address to listen on";
    for (addrinfo *ai = res; ai; ai = ai->ai_next) {
        UniqueFd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             ai->ai_protocol));
        if (!fd) {
            error = std::string("socket: ") + std::strerror(errno);
            continue;
        }
        int one = 1;
        setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd.get(), ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd.get(), 64) != 0) {
            error = "cannot listen on " + address_text(ai->ai_addr, ai->ai_addrlen) + ": " +
                    std::strerror(errno);
            continue;
        }
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        getsockname(fd.get(), reinterpret_cast<sockaddr *>(&bound), &len);
        set.address = address_text(reinterpret_cast<sockaddr *>(&bound), len);
        set.listener = std::move(fd);
        return true;
    }
    return false;
}

void ClientSetPollFds(const ClientSet &set, std::vector<pollfd> &fds)
{
    fds.push_back(pollfd{set.listener.get(), POLLIN, 0});
    for (const auto &c : set.clients) {
        short events = POLLIN;
        if (!c->out.empty())
            events |= POLLOUT;
        fds.push_back(pollfd{c->fd.get(), events, 0});
    }
}

void ClientSetService(ClientSet &set, const std::vector<pollfd> &fds, std::size_t first,
                      const GpsServedFix &fix)
{
    // Clients first, by their poll entries; new connections join afterwards.
    std::size_t count = set.clients.size();
    for (std::size_t i = 0; i < count; ++i) {
        ServerClient &c = *set.clients[i];
        short re = fds[first + 1 + i].revents;
        bool keep = true;
        if (re & (POLLERR | POLLNVAL))
            keep = false;
        if (keep && (re & POLLOUT))
            keep = flush_client(c);
        if (keep && (re & (POLLIN | POLLHUP)))
            keep = read_client(set, c, fix);
        if (!keep)
            c.fd.reset();
    }
    std::erase_if(set.clients, [](const std::unique_ptr<ServerClient> &c) { return !c->fd; });
    if (fds[first].revents & POLLIN)
        accept_clients(set);
}
