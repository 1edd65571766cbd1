// Fixes from a running gpsd: our own non-blocking connection speaking gpsd's JSON watch, each
// report decoded by libgps (gps_unpack). Nothing here ever waits: a gpsd host that drops
// packets leaves the connection attempt pending while the clients are served. When gpsd is
// not there or goes away, the served fix falls back to "no data" and the connection is
// retried with a growing pause. A fix older than the maximum age (the receiver fell silent
// while gpsd runs) is served as no fix.
#pragma once
#include "gps/gps_protocol.h"
#include "gpsserver/unique_fd.h"

#include <gps.h>

#include <ctime>
#include <string>

struct GpsdSource {
    std::string host = "localhost";
    std::string port = DEFAULT_GPSD_PORT;
    gps_data_t data{};
    UniqueFd fd;
    bool connecting = false;  // a connect is under way on fd
    bool connected = false;   // watching
    double connect_deadline = 0.0;
    std::string input;        // bytes of a report not complete yet
    double retry_at = 0.0;    // monotonic seconds of the next connection attempt
    double backoff = 1.0;     // seconds, doubled after each failure up to kMaxBackoff
    bool reported_down = false;
    double max_age = 5.0;     // seconds a fix stays live without a newer one
    double fix_at = -1.0;     // when the served fix last changed its time (-1: no live fix)
    std::time_t fix_time = 0; // the served fix's own time
    GpsHeadingKeeper heading; // from ATT reports (gpsd's decode of HDT), on the monotonic clock
};

inline constexpr double kGpsdMaxBackoff = 30.0;
inline constexpr double kGpsdConnectTimeout = 2.0;
inline constexpr double kGpsdDefaultMaxAge = 5.0;

// Splits "HOST[:PORT]" ("[v6]:PORT" too); false when the text is unusable.
bool ParseGpsdAddress(const std::string &text, std::string &host, std::string &port);

// The descriptor to poll and the events to poll it for (POLLOUT while connecting, POLLIN
// while watching); -1 while there is none.
int GpsdSourceFd(const GpsdSource &s);
short GpsdSourceEvents(const GpsdSource &s);

// Seconds until the source wants GpsdSourceTick again, or -1 for "only when its descriptor
// is ready".
double GpsdSourceWait(const GpsdSource &s, double now);

// Starts a connection when due, gives up one that took too long, and ages the fix.
void GpsdSourceTick(GpsdSource &s, double now, GpsServedFix &fix);

// Its descriptor was ready (`revents` from poll): finishes a connect, or reads what gpsd
// sent and updates `fix` from each TPV report, and its heading from each ATT report.
void GpsdSourceReady(GpsdSource &s, short revents, double now, GpsServedFix &fix);

void GpsdSourceClose(GpsdSource &s);

// The served values of one TPV report (libgps fix record).
GpsServedFix ServedFixFromGpsd(const gps_fix_t &f);

// The true heading of one ATT report (gpsd's class for HDT and other attitude sources);
// false when it has none.
bool HeadingFromGpsdReport(std::string &report, gps_data_t &scratch, double &degrees);

// The fix served once a live one has aged past the maximum: the receiver is there but has
// no fix to offer.
GpsServedFix StaleGpsdFix(const GpsServedFix &last);
