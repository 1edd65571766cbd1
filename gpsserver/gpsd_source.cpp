// gpsd as the source of fixes.
#include "gpsserver/gpsd_source.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gpsserver/unique_fd.h"

namespace {

// gps_open connects blocking; try the address first with a bounded wait so that an
// unreachable host never stalls the clients for the system's connect timeout.
bool reachable(const std::string &host, const std::string &port, std::string &why)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &res);
    if (rc != 0) {
        why = gai_strerror(rc);
        return false;
    }
    bool ok = false;
    why = "no address";
    for (addrinfo *ai = res; ai && !ok; ai = ai->ai_next) {
        UniqueFd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             ai->ai_protocol));
        if (!fd)
            continue;
        if (::connect(fd.get(), ai->ai_addr, ai->ai_addrlen) == 0) {
            ok = true;
            break;
        }
        if (errno != EINPROGRESS) {
            why = std::strerror(errno);
            continue;
        }
        pollfd p{fd.get(), POLLOUT, 0};
        if (::poll(&p, 1, 2000) != 1) {
            why = "connection timed out";
            continue;
        }
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0)
            ok = true;
        else
            why = std::strerror(err);
    }
    freeaddrinfo(res);
    return ok;
}

void lose(GpsdSource &s, double now, GpsServedFix &fix, const char *why)
{
    GpsdSourceClose(s);
    fix = GpsServedFix{};
    s.retry_at = now + s.backoff;
    std::fprintf(stderr, "zarn-gpsserver: gpsd at %s:%s: %s; retrying in %.0f s\n",
                 s.host.c_str(), s.port.c_str(), why, s.backoff);
    s.backoff = std::fmin(s.backoff * 2.0, kGpsdMaxBackoff);
}

}  // namespace

bool ParseGpsdAddress(const std::string &text, std::string &host, std::string &port)
{
    port = DEFAULT_GPSD_PORT;
    if (!text.empty() && text[0] == '[') {
        std::size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                return false;
            port = text.substr(close + 2);
        }
    } else {
        std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos)
            port = text.substr(colon + 1);
    }
    if (host.empty())
        host = "localhost";
    return !port.empty();
}

int GpsdSourceFd(const GpsdSource &s) { return s.connected ? s.data.gps_fd : -1; }

double GpsdSourceWait(const GpsdSource &s, double now)
{
    if (s.connected)
        return -1.0;
    return s.retry_at > now ? s.retry_at - now : 0.0;
}

void GpsdSourceTick(GpsdSource &s, double now, GpsServedFix &fix)
{
    if (s.connected || now < s.retry_at)
        return;
    std::string why;
    if (!reachable(s.host, s.port, why)) {
        if (!s.reported_down) {
            std::fprintf(stderr, "zarn-gpsserver: gpsd at %s:%s: %s; retrying\n",
                         s.host.c_str(), s.port.c_str(), why.c_str());
            s.reported_down = true;
        }
        fix = GpsServedFix{};
        s.retry_at = now + s.backoff;
        s.backoff = std::fmin(s.backoff * 2.0, kGpsdMaxBackoff);
        return;
    }
    s.data = gps_data_t{};
    if (gps_open(s.host.c_str(), s.port.c_str(), &s.data) != 0) {
        fix = GpsServedFix{};
        s.retry_at = now + s.backoff;
        s.backoff = std::fmin(s.backoff * 2.0, kGpsdMaxBackoff);
        return;
    }
    s.connected = true;
    // Never let a read block the server: libgps then reports "nothing yet".
    int flags = fcntl(s.data.gps_fd, F_GETFL);
    if (flags >= 0)
        fcntl(s.data.gps_fd, F_SETFL, flags | O_NONBLOCK);
    if (gps_stream(&s.data, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        lose(s, now, fix, "cannot start watching");
        return;
    }
    std::fprintf(stderr, "zarn-gpsserver: connected to gpsd at %s:%s\n", s.host.c_str(),
                 s.port.c_str());
    s.reported_down = false;
    s.backoff = 1.0;
}

void GpsdSourceRead(GpsdSource &s, double now, GpsServedFix &fix)
{
    if (!s.connected)
        return;
    char message[16384];  // one JSON report; longer ones are cut, which TPV never is
    // Bounded, so that a flood from gpsd cannot starve the clients.
    for (int i = 0; i < 256; ++i) {
        message[0] = '\0';
        errno = 0;
        int n = gps_read(&s.data, message, sizeof message);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            lose(s, now, fix, errno ? std::strerror(errno) : "connection closed");
            return;
        }
        if (n > 0 && std::strstr(message, "\"class\":\"TPV\""))
            fix = ServedFixFromGpsd(s.data.fix);
        // The receiver went away (unplugged, or the feed ended): its last fix is stale.
        if (n > 0 && std::strstr(message, "\"class\":\"DEVICE\"") &&
            std::strstr(message, "\"activated\":0"))
            fix = GpsServedFix{};
        if (!gps_waiting(&s.data, 0))
            return;
    }
}

void GpsdSourceClose(GpsdSource &s)
{
    if (s.connected) {
        gps_close(&s.data);
        s.connected = false;
    }
}

GpsServedFix ServedFixFromGpsd(const gps_fix_t &f)
{
    GpsServedFix out;
    switch (f.status) {
    case STATUS_DGPS_FIX:
    case STATUS_RTK_FIX:
    case STATUS_RTK_FLT:
        out.status = 2;
        break;
    default:
        out.status = 1;
        break;
    }
    out.mode = f.mode >= MODE_2D && f.mode <= MODE_3D ? f.mode : MODE_NO_FIX;
    if (std::isfinite(f.latitude) && std::isfinite(f.longitude) && f.mode >= MODE_2D) {
        out.has_position = true;
        out.lat = f.latitude;
        out.lon = f.longitude;
    }
    // Height above mean sea level, what a receiver's display calls altitude.
    if (std::isfinite(f.altMSL)) {
        out.has_altitude = true;
        out.altitude = f.altMSL;
    }
    if (std::isfinite(f.speed)) {
        out.has_speed = true;
        out.speed = MetresPerSecondToKnots(f.speed);
    }
    if (f.time.tv_sec > 0) {
        out.has_time = true;
        out.time = f.time.tv_sec;
    }
    return out;
}
