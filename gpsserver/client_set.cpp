// Accepting, reading, answering and dropping GPS server clients.
#include "gpsserver/client_set.h"
#include "gpsserver/watch.h"

#include "ais/ais_wire.h"
#include "gpsserver/ais_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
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

}  // namespace

bool ClientFlush(ServerClient &c)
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

namespace {

// Reads once and queues the answers; false when the client is to be closed.
bool read_client(ClientSet &set, ServerClient &c, const GpsServedFix &fix, double now)
{
    char buf[4096];
    ssize_t n = ::recv(c.fd.get(), buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.last_heard = now;
    // The fix requests (watch requests among them, gpsserver/watch.h) and the "ais" lines, in
    // the order they came.
    struct Request {
        bool ais = false;
        GpsClientRequest fix;
        std::string line;
    };
    std::vector<Request> requests;
    std::vector<GpsClientRequest> fixes;
    SplitAisRequests(c.ais_pending, std::string_view(buf, static_cast<std::size_t>(n)),
                     [&](std::string_view bytes) {
                         fixes.clear();
                         SplitGpsClientRequests(bytes, fixes);
                         for (GpsClientRequest &f : fixes) requests.push_back({false, std::move(f), {}});
                     },
                     [&](std::string_view line) { requests.push_back({true, {}, std::string(line)}); });
    for (const Request &r : requests) {
        c.out += r.ais ? AisAnswerRequest(r.line, now) : AnswerGpsClientRequest(c.watch, fix, r.fix, now);
        if (c.out.size() > set.max_output) {
            ++set.dropped;
            std::fprintf(stderr, "zarn-gpsserver: dropping %s: it does not read its replies\n",
                         c.peer.c_str());
            return false;
        }
    }
    return ClientFlush(c);
}

void accept_clients(ClientSet &set, double now)
{
    for (;;) {
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        int fd = ::accept4(set.listener.get(), reinterpret_cast<sockaddr *>(&ss), &len,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Without a descriptor the pending connection stays and the listener stays
            // readable: polling it again at once would spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                set.listen_paused_until = now + 1.0;
            return;  // EAGAIN (all taken), or a connection that died before we got it
        }
        UniqueFd client(fd);
        if (set.clients.size() >= set.max_clients) {
            // Every place is taken: the client silent longest gives way.
            auto idlest = std::min_element(set.clients.begin(), set.clients.end(),
                                           [](const auto &a, const auto &b) { return a->last_heard < b->last_heard; });
            std::fprintf(stderr, "zarn-gpsserver: closing %s: the longest idle of %zu clients\n",
                         (*idlest)->peer.c_str(), set.clients.size());
            set.clients.erase(idlest);
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<ServerClient>();
        c->fd = std::move(client);
        c->peer = address_text(reinterpret_cast<sockaddr *>(&ss), len);
        c->last_heard = now;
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
    fds.push_back(pollfd{set.listen_paused_until >= 0 ? -1 : set.listener.get(), POLLIN, 0});
    for (const auto &c : set.clients) {
        short events = POLLIN;
        if (!c->out.empty())
            events |= POLLOUT;
        fds.push_back(pollfd{c->fd.get(), events, 0});
    }
}

double ClientSetWait(const ClientSet &set, double now)
{
    double due = set.listen_paused_until >= 0 ? set.listen_paused_until : now + set.idle_timeout;
    for (const auto &c : set.clients)
        due = std::min(due, c->last_heard + set.idle_timeout);
    return std::max(0.0, due - now);
}

void ClientSetService(ClientSet &set, const std::vector<pollfd> &fds, std::size_t first,
                      const GpsServedFix &fix, double now)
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
            keep = ClientFlush(c);
        if (keep && (re & (POLLIN | POLLHUP)))
            keep = read_client(set, c, fix, now);
        if (keep && now - c.last_heard >= set.idle_timeout) {
            std::fprintf(stderr, "zarn-gpsserver: closing %s: silent for %.0f s\n", c.peer.c_str(),
                         now - c.last_heard);
            keep = false;
        }
        if (!keep)
            c.fd.reset();
    }
    const std::size_t before = set.clients.size();
    std::erase_if(set.clients, [](const std::unique_ptr<ServerClient> &c) { return !c->fd; });
    // A freed place (or the pause's end) lets accepting resume.
    if (set.listen_paused_until >= 0 && (set.clients.size() < before || now >= set.listen_paused_until))
        set.listen_paused_until = -1;
    if (fds[first].revents & POLLIN)
        accept_clients(set, now);
}
