// Opening the viewer's connection to its GPS server: the port and host look-ups, the socket
// and a connect bounded in time, each failure with the text the user is shown.
#pragma once
#include <cstdint>
#include <string>

// The longest a connection attempt may hold up the viewer (the GPS page's "Timeout:"
// field shows this number of seconds).
inline constexpr int kGpsConnectTimeoutMs = 10000;

struct GpsConnectResult {
    int fd = -1;        // connected, non-blocking stream socket; -1 on failure
    std::string text;   // on failure: the message's first line(s)
    int err = 0;        // on failure: the system error number for the second line, or 0
};

// The port of a TCP service name, or of a decimal number from 1 to 65535.
bool GpsLookupPort(const char *text, uint16_t *port);

// Connects to host:port over IPv4. The host is a name or a dotted address, the port a
// service name or a number.
GpsConnectResult GpsOpenTcp(const char *host, const char *port,
                            int timeout_ms = kGpsConnectTimeoutMs);

// The same without waiting: on success `fd` is set and *in_progress tells whether the
// connect is still going on (the socket turns writable when it ends; GpsConnectError then
// says how). Name look-ups still wait.
GpsConnectResult GpsStartTcp(const char *host, const char *port, bool *in_progress);
// 0 when the connect of `fd` succeeded, else its error number.
int GpsConnectError(int fd);

// The whole message as the error dialog shows it: the text, then the system's text for err
// on a second line when there is one.
std::string GpsConnectMessage(const GpsConnectResult &r);
