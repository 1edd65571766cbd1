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

#include "gpsserver/ais_service.h"
#include "gpsserver/unique_fd.h"

namespace {

constexpr char kWatch[] = "?WATCH={\"enable\":true,\"json\":true}\n";

void lose(GpsdSource &s, double now, GpsServedFix &fix, const char *why)
{
    const bool was_connected = s.connected;
    GpsdSourceClose(s);
    fix = GpsServedFix{};
    s.fix_at = -1.0;
    s.heading = GpsHeadingKeeper{};
    s.retry_at = now + s.backoff;
    if (was_connected || !s.reported_down)
        std::fprintf(stderr, "zarn-gpsserver: gpsd at %s:%s: %s; retrying in %.0f s\n",
                     s.host.c_str(), s.port.c_str(), why, s.backoff);
    s.reported_down = true;
    s.backoff = std::fmin(s.backoff * 2.0, kGpsdMaxBackoff);
}

// Starts a non-blocking connect to gpsd's first address. False (with `why`) when none could
// even be started.
bool start_connect(GpsdSource &s, double now, std::string &why)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    const int rc = getaddrinfo(s.host.c_str(), s.port.c_str(), &hints, &res);
    if (rc != 0) {
        why = gai_strerror(rc);
        return false;
    }
    why = "no address";
    bool started = false;
    for (addrinfo *ai = res; ai && !started; ai = ai->ai_next) {
        UniqueFd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             ai->ai_protocol));
        if (!fd)
            continue;
        if (::connect(fd.get(), ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            why = std::strerror(errno);
            continue;
        }
        s.fd = std::move(fd);
        started = true;
    }
    freeaddrinfo(res);
    if (!started)
        return false;
    s.connecting = true;
    s.connect_deadline = now + kGpsdConnectTimeout;
    return true;
}

// The connect finished: watch, or give up for now.
void finish_connect(GpsdSource &s, double now, GpsServedFix &fix)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(s.fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        err = errno;
    s.connecting = false;
    if (err != 0) {
        lose(s, now, fix, std::strerror(err));
        return;
    }
    if (::send(s.fd.get(), kWatch, sizeof kWatch - 1, MSG_NOSIGNAL | MSG_DONTWAIT) !=
        static_cast<ssize_t>(sizeof kWatch - 1)) {
        lose(s, now, fix, "cannot start watching");
        return;
    }
    s.connected = true;
    s.data = gps_data_t{};
    s.input.clear();
    std::fprintf(stderr, "zarn-gpsserver: connected to gpsd at %s:%s\n", s.host.c_str(),
                 s.port.c_str());
    s.reported_down = false;
    s.backoff = 1.0;
}

// One JSON report of gpsd.
void take_report(GpsdSource &s, std::string &report, double now, GpsServedFix &fix)
{
    if (report.find("\"class\":\"TPV\"") != std::string::npos) {
        if (gps_unpack(report.data(), &s.data) != 0)
            return;
        fix = ServedFixFromGpsd(s.data.fix);
        // Only a fix of a new moment is news: gpsd repeating the last one does not keep
        // it alive.
        if (fix.has_position && (s.fix_at < 0 || !fix.has_time || fix.time != s.fix_time)) {
            s.fix_at = now;
            s.fix_time = fix.time;
        } else if (!fix.has_position) {
            s.fix_at = -1.0;
        }
        if (fix.has_position && s.fix_at >= 0 && now - s.fix_at > s.max_age)
            fix = StaleGpsdFix(fix);
        s.heading.serve(fix, now);
    } else if (report.find("\"class\":\"ATT\"") != std::string::npos) {
        double degrees = 0;
        if (HeadingFromGpsdReport(report, s.data, degrees) && s.heading.take(degrees, now))
            s.heading.serve(fix, now);
    } else if (report.find("\"class\":\"AIS\"") != std::string::npos) {
        AisTakeGpsdReport(report, now);
    } else if (report.find("\"class\":\"DEVICE\"") != std::string::npos &&
               report.find("\"activated\":0") != std::string::npos) {
        // The receiver went away (unplugged, or the feed ended): its last fix is stale.
        fix = GpsServedFix{};
        s.fix_at = -1.0;
        s.heading = GpsHeadingKeeper{};
    }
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

int GpsdSourceFd(const GpsdSource &s) { return s.connecting || s.connected ? s.fd.get() : -1; }

short GpsdSourceEvents(const GpsdSource &s) { return s.connecting ? POLLOUT : POLLIN; }

double GpsdSourceWait(const GpsdSource &s, double now)
{
    double wait = -1.0;
    if (s.connecting)
        wait = std::fmax(0.0, s.connect_deadline - now);
    else if (!s.connected)
        wait = s.retry_at > now ? s.retry_at - now : 0.0;
    // A live fix must be turned into no fix when it grows too old, even if nothing arrives.
    if (s.connected && s.fix_at >= 0) {
        const double expiry = std::fmax(0.0, s.fix_at + s.max_age - now) + 0.001;
        wait = wait < 0 ? expiry : std::fmin(wait, expiry);
    }
    if (const double h = s.heading.wait(now); s.connected && h >= 0) {
        const double expiry = h + 0.001;
        wait = wait < 0 ? expiry : std::fmin(wait, expiry);
    }
    return wait;
}

void GpsdSourceTick(GpsdSource &s, double now, GpsServedFix &fix)
{
    if (s.connecting && now >= s.connect_deadline) {
        lose(s, now, fix, "connection timed out");
        return;
    }
    if (s.connected && s.fix_at >= 0 && now - s.fix_at > s.max_age && fix.has_position) {
        fix = StaleGpsdFix(fix);
        std::fprintf(stderr, "zarn-gpsserver: no new fix for %.0f s: serving no fix\n", s.max_age);
    }
    // A heading not renewed goes out of the reply, fix or none.
    s.heading.serve(fix, now);
    if (s.connecting || s.connected || now < s.retry_at)
        return;
    std::string why;
    if (!start_connect(s, now, why))
        lose(s, now, fix, why.c_str());
}

void GpsdSourceReady(GpsdSource &s, short revents, double now, GpsServedFix &fix)
{
    if (s.connecting) {
        if (revents & (POLLOUT | POLLERR | POLLHUP))
            finish_connect(s, now, fix);
        return;
    }
    if (!s.connected || !(revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    char bytes[16384];
    // Bounded, so that a flood from gpsd cannot starve the clients.
    for (int i = 0; i < 16; ++i) {
        const ssize_t n = ::recv(s.fd.get(), bytes, sizeof bytes, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (n <= 0) {
            lose(s, now, fix, n == 0 ? "connection closed" : std::strerror(errno));
            return;
        }
        s.input.append(bytes, static_cast<std::size_t>(n));
        std::size_t start = 0, lf;
        while ((lf = s.input.find('\n', start)) != std::string::npos) {
            std::string report = s.input.substr(start, lf - start);
            take_report(s, report, now, fix);
            start = lf + 1;
        }
        s.input.erase(0, start);
        // A report longer than any gpsd sends is dropped, not kept growing.
        if (s.input.size() > 65536)
            s.input.clear();
    }
}

void GpsdSourceClose(GpsdSource &s)
{
    s.fd.reset();
    s.connecting = s.connected = false;
    s.input.clear();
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

bool HeadingFromGpsdReport(std::string &report, gps_data_t &scratch, double &degrees)
{
    scratch.attitude.heading = NAN;
    if (gps_unpack(report.data(), &scratch) != 0 || !std::isfinite(scratch.attitude.heading))
        return false;
    degrees = scratch.attitude.heading;
    return true;
}

GpsServedFix StaleGpsdFix(const GpsServedFix &last)
{
    GpsServedFix out;
    out.status = last.status;
    out.mode = MODE_NO_FIX;
    return out;
}
