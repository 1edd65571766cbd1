// Fixes from a running gpsd through libgps (JSON watch). When gpsd is not there or goes away,
// the served fix falls back to "no data" and the connection is retried with a growing pause.
#pragma once
#include "gps/gps_protocol.h"

#include <gps.h>

#include <string>

struct GpsdSource {
    std::string host = "localhost";
    std::string port = DEFAULT_GPSD_PORT;
    gps_data_t data{};
    bool connected = false;
    double retry_at = 0.0;    // monotonic seconds of the next connection attempt
    double backoff = 1.0;     // seconds, doubled after each failure up to kMaxBackoff
    bool reported_down = false;
};

inline constexpr double kGpsdMaxBackoff = 30.0;

// Splits "HOST[:PORT]" ("[v6]:PORT" too); false when the text is unusable.
bool ParseGpsdAddress(const std::string &text, std::string &host, std::string &port);

// The descriptor to poll for reading, or -1 while not connected.
int GpsdSourceFd(const GpsdSource &s);

// Seconds until the source wants GpsdSourceTick again, or -1 for "only when readable".
double GpsdSourceWait(const GpsdSource &s, double now);

// Connects when due.
void GpsdSourceTick(GpsdSource &s, double now, GpsServedFix &fix);

// Reads what gpsd sent; updates `fix` from each TPV report.
void GpsdSourceRead(GpsdSource &s, double now, GpsServedFix &fix);

void GpsdSourceClose(GpsdSource &s);

// The served values of one TPV report (libgps fix record).
GpsServedFix ServedFixFromGpsd(const gps_fix_t &f);
