// Sockets stay non-blocking after the connect: a server that stops reading must never hold
// up the event loop, and a vanished one must never end the process (no SIGPIPE: every write
// uses MSG_NOSIGNAL).
#include "gps/gps_client.h"

#include "app/app_state.h"
#include "app/later_hooks.h"
#include "app/messages.h"
#include "app/toolbar.h"
#include "gps/gps_link.h"
#include "gps/tracking.h"
#include "profile/profile.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct ClientState {
    XtIntervalId timer = 0;
    XtInputId input = 0;
    GpsLineBuffer buffer;
    std::string server;   // "host:port" for the messages of a lost connection
};
ClientState client;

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

bool lookup_port(const char *text, uint16_t *port)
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
int finish_connect(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    int n;
    do {
        n = poll(&p, 1, kGpsConnectTimeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n == 0) return ETIMEDOUT;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return errno;
    return err;
}

// The connection went away under us: tracking stops as if the user had stopped it, then
// the user is told.
void connection_lost(const char *what, int err)
{
    const std::string text = what + client.server;
    StopTrackingSteps();
    error(text.c_str(), err);
}

}  // namespace

int OpenTcpConnection(const char *host, const char *port)
{
    char text[512];
    uint16_t port_number = 0;
    if (!lookup_port(port, &port_number)) {
        std::snprintf(text, sizeof text, "Can't get \"%s\" service entry.", port);
        error_abort(text, 0);
        return -1;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port_number);
    if (!lookup_host(host, &sa.sin_addr)) {
        std::snprintf(text, sizeof text, "Unknown GPS host: \"%s\".\n", host);
        error_abort(text, 0);
        return -1;
    }
    const protoent *proto = getprotobyname("tcp");
    if (!proto) {
        error_abort("Can't get tcp protocol entry.\nThis is very bad!", 0);
        return -1;
    }
    SocketGuard s{socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, proto->p_proto)};
    if (s.fd < 0) {
        error_abort("Can't create socket", errno);
        return -1;
    }
    int err = 0;
    if (connect(s.fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) < 0)
        err = errno == EINPROGRESS ? finish_connect(s.fd) : errno;
    if (err != 0) {
        std::snprintf(text, sizeof text, "Can't connect to %s:%s", host, port);
        error_abort(text, err);
        return -1;
    }
    return s.release();
}

int GpsConnect()
{
    char setting[128];
    PROFILE_ReadString("Servers", "server1", "", setting, sizeof setting,
                       app.profile_path.c_str());
    if (setting[0] == '\0') {
        error("You have not choosen a Server!\nGo to Edit/Preferences/GPS and\nselect a Server.", 0);
        return -2;
    }
    const GpsServerAddress a = SplitGpsServer(setting);
    const int fd = OpenTcpConnection(a.host.c_str(), a.port.c_str());
    if (fd < 0) {
        GpsDisconnect();
        return -2;
    }
    client.server = a.host + ":" + a.port;
    gps_fix.socket = fd;
    gps_fix.status = 0;
    gps_fix.lineLength = 0;
    client.buffer.overlong = false;
    client.input = XtAppAddInput(app.app_context, fd, reinterpret_cast<XtPointer>(XtInputReadMask),
                                 GpsRead, nullptr);
    client.timer = XtAppAddTimeOut(app.app_context, 100, GpsPoll, nullptr);
    gps_fix.polling = 1;
    return fd;
}

int GpsDisconnect()
{
    if (client.timer) XtRemoveTimeOut(client.timer);
    if (client.input) XtRemoveInput(client.input);
    client.timer = 0;
    client.input = 0;
    gps_fix.polling = 0;
    if (gps_fix.socket >= 0) close(gps_fix.socket);
    gps_fix.socket = -1;
    gps_fix.status = -1;
    gps_fix.lineLength = 0;
    SetTrackingButtonFrame(0);
    return -1;
}

void GpsPoll(XtPointer, XtIntervalId *)
{
    client.timer = XtAppAddTimeOut(app.app_context, 1000, GpsPoll, nullptr);
    if (gps_fix.socket < 0) return;
    const ssize_t n = send(gps_fix.socket, kGpsRequest.data(), kGpsRequest.size(),
                           MSG_NOSIGNAL | MSG_DONTWAIT);
    // A full send buffer only skips this request; the next tick asks again.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        connection_lost("Can't send the request to the GPS server ", errno);
        return;
    }
    log_poll();
    UpdatePositionMarker();
}

void GpsRead(XtPointer, int *, XtInputId *)
{
    if (gps_fix.socket < 0) return;
    char bytes[1024];
    const ssize_t n = recv(gps_fix.socket, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n == 0) {
        connection_lost("The connection was closed by the GPS server ", 0);
        return;
    }
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            connection_lost("Can't read from the GPS server ", errno);
        return;
    }
    FeedGpsBytes(client.buffer, gps_fix.lineLength,
                 std::string_view(bytes, static_cast<std::size_t>(n)), [](std::string_view line) {
                     // Every reply line moves the animation, also one that is not understood.
                     SetTrackingButtonFrame(1);
                     ParseGpsReply(gps_fix, line);
                 });
}
